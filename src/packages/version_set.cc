#include "packages/version_set.h"

#include <algorithm>

VersionSet::VersionSet(std::initializer_list<VersionHandle> versions) {
  for (const VersionHandle &v : versions)
    insert(v);
}

std::pair<VersionSet::const_iterator, bool> VersionSet::insert(const VersionHandle &v) {
  auto at = std::lower_bound(members_.begin(), members_.end(), v);
  if (at != members_.end() && !(v < *at))
    return {at, false};
  return {members_.insert(at, v), true};
}

VersionSet::const_iterator VersionSet::find(const VersionHandle &v) const {
  auto at = std::lower_bound(members_.begin(), members_.end(), v);
  return at != members_.end() && !(v < *at) ? at : members_.end();
}
