// The versions of one package entry, unique and in the order of VersionHandle::operator<. An
// entry has one to a few versions, so they are a sorted array: one allocation per entry rather
// than a tree node per version, and a walk reads them side by side.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "packages/version_handle.h"

class VersionSet {
  typedef std::vector<VersionHandle> Members;

public:
  // Members are never changed in place: that could break the order.
  typedef Members::const_iterator const_iterator;
  typedef const_iterator iterator;
  typedef VersionHandle value_type;

  VersionSet() = default;
  VersionSet(std::initializer_list<VersionHandle> versions);

  // The member the order deems equal to v and false when there is one, else v's new place and
  // true. Iterators are valid until the next change.
  std::pair<const_iterator, bool> insert(const VersionHandle &v);
  const_iterator find(const VersionHandle &v) const;
  size_t count(const VersionHandle &v) const { return find(v) == end() ? 0 : 1; }
  // The member after the erased one.
  const_iterator erase(const_iterator at) { return members_.erase(at); }
  void clear() { members_.clear(); }

  const_iterator begin() const { return members_.begin(); }
  const_iterator end() const { return members_.end(); }
  size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }

  // Equal member by member, as VersionHandle::operator== compares them.
  bool operator==(const VersionSet &other) const { return members_ == other.members_; }
  bool operator!=(const VersionSet &other) const { return !(*this == other); }

private:
  Members members_;
};
