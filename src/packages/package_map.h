// Package entries by name: walks go in byte order of the names, and a hash index beside them makes
// looking a name up cost the same in a database of any size. The index is keyed by the address of
// the process's one copy of each name (interned_text): a requirement or an entry names a package
// by that copy, so finding it reads no name bytes at all. The pairs lie side by side in one
// array, so a walk over tens of thousands of packages reads memory in order instead of chasing
// tree nodes. Names added since the order was last read wait at the end of the array until a walk
// begins; a catalogue comes in name order, so that is seldom more than a check per name. Only the
// operations below change the map, and each keeps the index in step.
//
// Iterators and slot references stay valid until the map changes, or until a walk begins after a
// change. The entries themselves never move. Like any other change, putting the waiting names in
// their places is not to happen on two threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PackageEntry;

class PackageMap {
public:
  // The keys are the process's one copy of each name (interned_text), which the entries share.
  typedef std::pair<std::string_view, std::unique_ptr<PackageEntry>> value_type;

private:
  typedef std::vector<value_type> Entries;

public:
  typedef Entries::iterator iterator;
  typedef Entries::const_iterator const_iterator;

  PackageMap() = default;
  PackageMap(const PackageMap &) = delete;
  PackageMap &operator=(const PackageMap &) = delete;

  iterator begin() {
    settle();
    return entries_.begin();
  }
  iterator end() { return entries_.end(); }
  const_iterator begin() const {
    settle();
    return entries_.begin();
  }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // The slot of that name, added empty when there is none.
  std::unique_ptr<PackageEntry> &operator[](const std::string &name);
  iterator find(std::string_view name);
  const_iterator find(std::string_view name) const { return const_cast<PackageMap &>(*this).find(name); }
  // The same for the process's copy of a name (interned_text), which need not be looked up.
  const_iterator find_interned(const std::string &copy) const;
  // find_interned for several copies at once; found[i] is the entry of copies[i], or nullptr.
  // Each level of the index (slot, pair, entry) is read for all of them before the next, so that
  // their cache misses overlap instead of following one another.
  void find_interned_together(const std::string *const *copies, size_t count, PackageEntry **found) const;
  size_t count(std::string_view name) const { return find(name) == end() ? 0 : 1; }
  // Throws std::out_of_range when there is no entry of that name.
  std::unique_ptr<PackageEntry> &at(std::string_view name);
  const std::unique_ptr<PackageEntry> &at(std::string_view name) const {
    return const_cast<PackageMap &>(*this).at(name);
  }

  // The entry after the erased one in name order. Moves every later pair: to erase many, use
  // erase_if.
  iterator erase(iterator at);
  size_t erase(std::string_view name);
  // Erases every pair for which leaving(pair) holds, in one pass.
  template <typename Predicate> void erase_if(Predicate leaving);
  void clear();

private:
  // Open addressing with linear probing on the address of the name's copy: a look-up reads a
  // slot, whose tag settles most mismatches, and then the key of the pair it names (a view of the
  // copy, so the address of its bytes tells the copy), the pair the look-up wants anyway. A used
  // slot's tag has its top bit set (see tag_of), so an empty slot is one whose tag is 0.
  struct Slot {
    uint32_t tag = 0;
    uint32_t position = 0;
    bool used() const { return tag != 0; }
  };
  // The index of the slot holding the copy, or of the empty slot where it would go.
  size_t probe(const std::string *copy) const;
  void add_to_index(size_t position);
  void remove_from_index(size_t position);
  // Puts the waiting names in their places and tells the index where each pair went.
  void settle() const;
  // Moves the pairs into the given order of their present positions; positions[i] names the pair
  // that goes to position i. Pairs left out are destroyed once the map is consistent again.
  void reorder(const std::vector<uint32_t> &positions) const;
  // Gives every pair a slot again, as after growing.
  void index_all() const;
  // The name of the pair at that position, from packed_names_.
  std::string_view packed_name(size_t position) const {
    return std::string_view(packed_names_.data() + keys_[position].offset, keys_[position].size);
  }

  // Sorted up to sorted_; the names after that wait in the order added, and tail_sorted_ tells
  // whether they happen to be in order among themselves.
  mutable Entries entries_;
  mutable size_t sorted_ = 0;
  mutable bool tail_sorted_ = true;
  mutable std::vector<Slot> slots_;
  // For each pair, in the pairs' order, the copy its name is and where the name lies in
  // packed_names_: every pair's name once more, the bytes one after the other (those of erased
  // pairs stay until the next reordering). Putting the waiting names in their places compares
  // these, which lie side by side, instead of the copies spread over the heap.
  struct Key {
    const std::string *copy;
    uint32_t offset;
    uint32_t size;
  };
  mutable std::vector<Key> keys_;
  mutable std::string packed_names_;
};

template <typename Predicate> void PackageMap::erase_if(Predicate leaving) {
  settle();
  std::vector<uint32_t> staying;
  staying.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!leaving(static_cast<const value_type &>(entries_[i])))
      staying.push_back(static_cast<uint32_t>(i));
  if (staying.size() != entries_.size())
    reorder(staying);
}
