// The versions of one package entry, unique and in the order of VersionHandle::operator<. An
// entry has one to a few versions, so they are a sorted array, and the first two lie in the set
// itself: a look-up that reaches an entry finds its versions in the same cache line, and only an
// entry with more versions allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "packages/version_handle.h"

class VersionSet {
public:
  // Members are never changed in place: that could break the order.
  typedef const VersionHandle *const_iterator;
  typedef const_iterator iterator;
  typedef VersionHandle value_type;

  VersionSet() = default;
  VersionSet(std::initializer_list<VersionHandle> versions);
  VersionSet(const VersionSet &other);
  VersionSet &operator=(const VersionSet &other);

  // The member the order deems equal to v and false when there is one, else v's new place and
  // true. Iterators are valid until the next change.
  std::pair<const_iterator, bool> insert(const VersionHandle &v);
  const_iterator find(const VersionHandle &v) const;
  size_t count(const VersionHandle &v) const { return find(v) == end() ? 0 : 1; }
  // The member after the erased one.
  const_iterator erase(const_iterator at);
  void clear();

  const_iterator begin() const { return members(); }
  const_iterator end() const { return members() + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Equal member by member, as VersionHandle::operator== compares them.
  bool operator==(const VersionSet &other) const;
  bool operator!=(const VersionSet &other) const { return !(*this == other); }

private:
  static const uint32_t kInline = 2;
  VersionHandle *members() { return spilled_ ? spilled_.get() : inline_; }
  const VersionHandle *members() const { return spilled_ ? spilled_.get() : inline_; }
  uint32_t capacity() const { return spilled_ ? capacity_ : kInline; }

  // The members while there are at most kInline of them; null handles otherwise.
  VersionHandle inline_[kInline];
  // Every member once more than kInline were held at once, with room for capacity_.
  std::unique_ptr<VersionHandle[]> spilled_;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};
