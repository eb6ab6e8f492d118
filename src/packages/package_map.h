// Package entries by name: an ordered map (walks go in byte order of the names) with a hash index
// beside it, so that looking a name up costs the same in a database of any size. Only the
// operations below change the map, and each keeps the index in step.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

class PackageEntry;

class PackageMap {
  typedef std::map<std::string, std::unique_ptr<PackageEntry>> Ordered;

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
  std::unique_ptr<PackageEntry> &operator[](const std::string &name) {
    auto indexed = index_.find(name);
    if (indexed != index_.end())
      return indexed->second->second;
    iterator added = entries_.emplace(name, nullptr).first;
    // The key lives in the map's node, which stays where it is until the entry is erased.
    index_.emplace(std::string_view(added->first), added);
    return added->second;
  }

  iterator find(std::string_view name) {
    auto indexed = index_.find(name);
    return indexed == index_.end() ? entries_.end() : indexed->second;
  }
  const_iterator find(std::string_view name) const {
    auto indexed = index_.find(name);
    return indexed == index_.end() ? entries_.end() : const_iterator(indexed->second);
  }
  size_t count(std::string_view name) const { return index_.count(name); }
  std::unique_ptr<PackageEntry> &at(std::string_view name) {
    auto indexed = index_.find(name);
    if (indexed == index_.end())
      throw std::out_of_range("PackageMap::at");
    return indexed->second->second;
  }
  const std::unique_ptr<PackageEntry> &at(std::string_view name) const {
    return const_cast<PackageMap &>(*this).at(name);
  }

  iterator erase(iterator at) {
    index_.erase(std::string_view(at->first));
    return entries_.erase(at);
  }
  size_t erase(std::string_view name) {
    iterator found = find(name);
    if (found == end())
      return 0;
    erase(found);
    return 1;
  }
  void clear() {
    // Entries may look at the database while they are destroyed: they find it empty already.
    Ordered leaving;
    leaving.swap(entries_);
    index_.clear();
    leaving.clear();
  }

private:
  Ordered entries_;
  std::unordered_map<std::string_view, iterator> index_;
};
