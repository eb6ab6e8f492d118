// Package entries by name: an ordered map (walks go in byte order of the names) with a hash index
// beside it, so that looking a name up costs the same in a database of any size. Only the
// operations below change the map, and each keeps the index in step.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PackageEntry;

class PackageMap {
  // The keys are the process's one copy of each name (interned_text), which the entries share.
  typedef std::map<std::string_view, std::unique_ptr<PackageEntry>> Ordered;

public:
  typedef Ordered::iterator iterator;
  typedef Ordered::const_iterator const_iterator;

  PackageMap() = default;
  PackageMap(const PackageMap &) = delete;
  PackageMap &operator=(const PackageMap &) = delete;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // The slot of that name, added empty when there is none.
  std::unique_ptr<PackageEntry> &operator[](const std::string &name);
  iterator find(std::string_view name);
  const_iterator find(std::string_view name) const { return const_cast<PackageMap &>(*this).find(name); }
  size_t count(std::string_view name) const { return find(name) == end() ? 0 : 1; }
  // Throws std::out_of_range when there is no entry of that name.
  std::unique_ptr<PackageEntry> &at(std::string_view name);
  const std::unique_ptr<PackageEntry> &at(std::string_view name) const {
    return const_cast<PackageMap &>(*this).at(name);
  }

  iterator erase(iterator at);
  size_t erase(std::string_view name);
  void clear();

private:
  // Open addressing with linear probing: a look-up reads one slot and then the map's node, whose
  // key it compares and whose entry it returns. Nodes stay where they are until erased.
  // A used slot's hash has its top bit set (see hash_of), so an empty slot is one whose hash is 0.
  struct Slot {
    size_t hash = 0;
    iterator at;
    bool used() const { return hash != 0; }
  };
  // The index of the slot holding name, or of the empty slot where it would go.
  size_t probe(std::string_view name, size_t hash) const;
  void add_to_index(iterator at);
  void grow();

  Ordered entries_;
  std::vector<Slot> slots_;
};
