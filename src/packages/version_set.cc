#include "packages/version_set.h"

#include <algorithm>

VersionSet::VersionSet(std::initializer_list<VersionHandle> versions) {
  for (const VersionHandle &v : versions)
    insert(v);
}

VersionSet::VersionSet(const VersionSet &other) {
  for (const VersionHandle &v : other)
    insert(v);
}

VersionSet &VersionSet::operator=(const VersionSet &other) {
  if (this != &other) {
    VersionSet copy(other);
    clear();
    for (const VersionHandle &v : copy)
      insert(v);
  }
  return *this;
}

std::pair<VersionSet::const_iterator, bool> VersionSet::insert(const VersionHandle &v) {
  const VersionHandle *found = std::lower_bound(begin(), end(), v);
  if (found != end() && !(v < *found))
    return {found, false};
  const size_t at = static_cast<size_t>(found - begin());
  if (size_ == capacity()) {
    const uint32_t room = 2 * capacity();
    std::unique_ptr<VersionHandle[]> grown(new VersionHandle[room]);
    std::move(members(), members() + size_, grown.get());
    spilled_ = std::move(grown);
    capacity_ = room;
    for (VersionHandle &v : inline_)
      v = VersionHandle();
  }
  VersionHandle *held = members();
  std::move_backward(held + at, held + size_, held + size_ + 1);
  held[at] = v;
  ++size_;
  return {held + at, true};
}

VersionSet::const_iterator VersionSet::find(const VersionHandle &v) const {
  const VersionHandle *at = std::lower_bound(begin(), end(), v);
  return at != end() && !(v < *at) ? at : end();
}

VersionSet::const_iterator VersionSet::erase(const_iterator at) {
  VersionHandle *held = members();
  const size_t position = static_cast<size_t>(at - held);
  std::move(held + position + 1, held + size_, held + position);
  held[--size_] = VersionHandle();
  return held + position;
}

void VersionSet::clear() {
  for (VersionHandle &v : inline_)
    v = VersionHandle();
  spilled_.reset();
  size_ = 0;
  capacity_ = 0;
}

bool VersionSet::operator==(const VersionSet &other) const {
  return size_ == other.size_ && std::equal(begin(), end(), other.begin());
}
