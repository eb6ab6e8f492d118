#include "packages/package_map.h"

#include <functional>
#include <stdexcept>

#include "packages/interned_text.h"
#include "packages/package_entry.h"

namespace {

// Never 0, which marks an empty slot; the top bit lies above any slot index.
size_t hash_of(std::string_view name) {
  return std::hash<std::string_view>{}(name) | (size_t(1) << (8 * sizeof(size_t) - 1));
}

} // namespace

size_t PackageMap::probe(std::string_view name, size_t hash) const {
  size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i].used() && !(slots_[i].hash == hash && slots_[i].at->first == name))
    i = (i + 1) & mask;
  return i;
}

void PackageMap::grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.resize(old.empty() ? 64 : old.size() * 2);
  for (const Slot &slot : old)
    if (slot.used())
      slots_[probe(slot.at->first, slot.hash)] = slot;
}

void PackageMap::add_to_index(iterator at) {
  // At most half full, so that probe sequences stay short.
  if (2 * entries_.size() > slots_.size())
    grow();
  size_t hash = hash_of(at->first);
  slots_[probe(at->first, hash)] = Slot{hash, at};
}

std::unique_ptr<PackageEntry> &PackageMap::operator[](const std::string &name) {
  iterator found = find(name);
  if (found != end())
    return found->second;
  iterator added = entries_.emplace(interned_text(name), nullptr).first;
  add_to_index(added);
  return added->second;
}

PackageMap::iterator PackageMap::find(std::string_view name) {
  if (slots_.empty())
    return end();
  const Slot &slot = slots_[probe(name, hash_of(name))];
  return slot.used() ? slot.at : end();
}

std::unique_ptr<PackageEntry> &PackageMap::at(std::string_view name) {
  iterator found = find(name);
  if (found == end())
    throw std::out_of_range("PackageMap::at");
  return found->second;
}

PackageMap::iterator PackageMap::erase(iterator at) {
  size_t mask = slots_.size() - 1;
  size_t hole = probe(at->first, hash_of(at->first));
  // Moves back every later slot of the run that could not be found past the hole any more.
  for (size_t next = (hole + 1) & mask; slots_[next].used(); next = (next + 1) & mask) {
    size_t home = slots_[next].hash & mask;
    bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (!stays) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot();
  return entries_.erase(at);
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
  Ordered leaving;
  leaving.swap(entries_);
  slots_.clear();
  leaving.clear();
}
