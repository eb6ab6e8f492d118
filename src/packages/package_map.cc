#include "packages/package_map.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>

#include "packages/interned_text.h"
#include "packages/package_entry.h"

namespace {

// Mixes the bits of the copy's address, whose low ones are alike for every copy. Never 0, which
// marks an empty slot; the top bit lies above any slot index.
uint32_t tag_of(const std::string *copy) {
  uint64_t bits = reinterpret_cast<uintptr_t>(copy);
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  return static_cast<uint32_t>(bits) | (uint32_t(1) << 31);
}

} // namespace

size_t PackageMap::probe(const std::string *copy) const {
  size_t mask = slots_.size() - 1;
  uint32_t tag = tag_of(copy);
  size_t i = tag & mask;
  while (slots_[i].used() && !(slots_[i].tag == tag && entries_[slots_[i].position].first.data() == copy->data()))
    i = (i + 1) & mask;
  return i;
}

void PackageMap::index_all() const {
  // At most half full, so that probe sequences stay short.
  size_t size = 64;
  while (size < 2 * entries_.size())
    size *= 2;
  slots_.assign(size, Slot());
  size_t mask = size - 1;
  // The names are distinct, so each goes to the first empty slot from its home.
  for (size_t position = 0; position < entries_.size(); ++position) {
    uint32_t tag = tag_of(keys_[position].copy);
    size_t i = tag & mask;
    while (slots_[i].used())
      i = (i + 1) & mask;
    slots_[i] = Slot{tag, static_cast<uint32_t>(position)};
  }
}

void PackageMap::add_to_index(size_t position) {
  if (2 * entries_.size() > slots_.size()) {
    index_all();
    return;
  }
  const std::string *copy = keys_[position].copy;
  slots_[probe(copy)] = Slot{tag_of(copy), static_cast<uint32_t>(position)};
}

void PackageMap::remove_from_index(size_t position) {
  size_t mask = slots_.size() - 1;
  size_t hole = probe(keys_[position].copy);
  // Moves back every later slot of the run that could not be found past the hole any more.
  for (size_t next = (hole + 1) & mask; slots_[next].used(); next = (next + 1) & mask) {
    size_t home = slots_[next].tag & mask;
    bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (!stays) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot();
  // The pairs after it move one place down.
  for (Slot &slot : slots_)
    if (slot.used() && slot.position > position)
      --slot.position;
}

void PackageMap::reorder(const std::vector<uint32_t> &positions) const {
  const uint32_t gone = UINT32_MAX;
  std::vector<uint32_t> moved_to(entries_.size(), gone);
  Entries ordered;
  ordered.reserve(positions.size());
  std::vector<Key> keys;
  keys.reserve(positions.size());
  std::string names;
  names.reserve(packed_names_.size());
  for (uint32_t position : positions) {
    moved_to[position] = static_cast<uint32_t>(ordered.size());
    ordered.push_back(std::move(entries_[position]));
    keys.push_back(Key{keys_[position].copy, static_cast<uint32_t>(names.size()), keys_[position].size});
    names += packed_name(position);
  }
  // The pairs left behind leave the map; they are destroyed on return, when the map no longer
  // holds them.
  ordered.swap(entries_);
  keys_.swap(keys);
  packed_names_.swap(names);
  sorted_ = entries_.size();
  tail_sorted_ = true;
  if (entries_.size() != ordered.size()) {
    index_all();
    return;
  }
  for (Slot &slot : slots_)
    if (slot.used())
      slot.position = moved_to[slot.position];
}

void PackageMap::settle() const {
  if (sorted_ == entries_.size())
    return;
  std::vector<uint32_t> positions(entries_.size());
  std::iota(positions.begin(), positions.end(), 0);
  auto by_name = [this](uint32_t a, uint32_t b) { return packed_name(a) < packed_name(b); };
  auto tail = positions.begin() + static_cast<std::ptrdiff_t>(sorted_);
  if (!tail_sorted_)
    std::sort(tail, positions.end(), by_name);
  std::inplace_merge(positions.begin(), tail, positions.end(), by_name);
  reorder(positions);
}

std::unique_ptr<PackageEntry> &PackageMap::operator[](const std::string &name) {
  const std::string &copy = interned_text(name);
  if (!slots_.empty()) {
    const Slot &slot = slots_[probe(&copy)];
    if (slot.used())
      return entries_[slot.position].second;
  }
  std::string_view key = copy;
  size_t position = entries_.size();
  if (sorted_ == position && (position == 0 || entries_.back().first < key))
    ++sorted_;
  else if (sorted_ < position && key < entries_.back().first)
    tail_sorted_ = false;
  entries_.emplace_back(key, nullptr);
  keys_.push_back(Key{&copy, static_cast<uint32_t>(packed_names_.size()), static_cast<uint32_t>(key.size())});
  packed_names_ += key;
  add_to_index(position);
  return entries_.back().second;
}

PackageMap::const_iterator PackageMap::find_interned(const std::string &copy) const {
  if (slots_.empty())
    return end();
  const Slot &slot = slots_[probe(&copy)];
  return slot.used() ? entries_.begin() + slot.position : end();
}

void PackageMap::find_interned_together(const std::string *const *copies, size_t count, PackageEntry **found) const {
  if (slots_.empty()) {
    std::fill(found, found + count, nullptr);
    return;
  }
  size_t mask = slots_.size() - 1;
  for (size_t i = 0; i < count; ++i)
    __builtin_prefetch(&slots_[tag_of(copies[i]) & mask]);
  for (size_t i = 0; i < count; ++i) {
    const Slot &home = slots_[tag_of(copies[i]) & mask];
    if (home.used())
      __builtin_prefetch(&entries_[home.position]);
  }
  for (size_t i = 0; i < count; ++i) {
    const Slot &slot = slots_[probe(copies[i])];
    found[i] = slot.used() ? entries_[slot.position].second.get() : nullptr;
    if (found[i])
      __builtin_prefetch(found[i]);
  }
}

PackageMap::iterator PackageMap::find(std::string_view name) {
  // A name that was never interned is no key.
  const std::string *copy = existing_interned_text(name);
  if (!copy)
    return end();
  return entries_.begin() + (find_interned(*copy) - entries_.cbegin());
}

std::unique_ptr<PackageEntry> &PackageMap::at(std::string_view name) {
  iterator found = find(name);
  if (found == end())
    throw std::out_of_range("PackageMap::at");
  return found->second;
}

PackageMap::iterator PackageMap::erase(iterator at) {
  // The next entry is the next in name order, so the waiting names take their places first.
  const std::string *copy = keys_[at - entries_.begin()].copy;
  settle();
  size_t position = slots_[probe(copy)].position;
  remove_from_index(position);
  // Destroyed once the map no longer holds it: entries may look at the database meanwhile.
  value_type leaving = std::move(entries_[position]);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(position));
  sorted_ = entries_.size();
  return entries_.begin() + static_cast<std::ptrdiff_t>(position);
}

size_t PackageMap::erase(std::string_view name) {
  iterator found = find(name);
  if (found == end())
    return 0;
  erase(found);
  return 1;
}

void PackageMap::clear() {
  // Entries may look at the database while they are destroyed: they find it empty already.
  Entries leaving;
  leaving.swap(entries_);
  slots_.clear();
  keys_.clear();
  packed_names_.clear();
  sorted_ = 0;
  tail_sorted_ = true;
  leaving.clear();
}
