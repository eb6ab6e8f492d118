/*
 * Keeps a case-blind set of names as pointers to interned strings. Below 32 names each insert goes
 * to its sorted place; from then on an index finds duplicates and new names are appended. settle
 * merges that tail in before the order is read or compared.
 */
#include "packages/category_set.h"

#include <algorithm>

#include "frame/text.h"
#include "packages/interned_text.h"

namespace {

// Up to this many names a sorted insert shifts less than an index costs.
const size_t kIndexedFrom = 32;

} // namespace

bool CategorySet::CaseBlindLess::operator()(const std::string *a, const std::string *b) const {
  return casecompare(*a, *b) < 0;
}
bool CategorySet::CaseBlindLess::operator()(const std::string *a, const std::string &b) const {
  return casecompare(*a, b) < 0;
}
bool CategorySet::CaseBlindLess::operator()(const std::string &a, const std::string *b) const {
  return casecompare(a, *b) < 0;
}

CategorySet::CategorySet(std::initializer_list<std::string> categories) {
  for (const std::string &name : categories)
    insert(name);
}

// The index points at interned strings, not into names_, so both can be copied as they are,
// waiting names included.
CategorySet::CategorySet(const CategorySet &other)
    : names_(other.names_), large_(other.large_ ? new Large(*other.large_) : nullptr) {}

CategorySet &CategorySet::operator=(const CategorySet &other) {
  // The copy is complete before it is moved in, so an exception while copying leaves this set
  // unchanged.
  if (this != &other)
    *this = CategorySet(other);
  return *this;
}

CategorySet::Names::const_iterator CategorySet::position(const std::string &name) const {
  return std::lower_bound(names_.begin(), names_.end(), name, CaseBlindLess());
}

void CategorySet::insert(const std::string &name) {
  if (large_) {
    if (large_->index.count(name))
      return;
    const std::string *held = &interned_text(name);
    large_->index.insert(held);
    names_.push_back(held);
    return;
  }
  Names::const_iterator at = position(name);
  // lower_bound gives the first name not less than the new one, so a duplicate can only be at this
  // position.
  if (at != names_.end() && casecompare(**at, name) == 0)
    return;
  names_.insert(at, &interned_text(name));
  if (names_.size() >= kIndexedFrom)
    large_.reset(new Large{Index(names_.begin(), names_.end()), names_.size()});
}

size_t CategorySet::count(const std::string &name) const {
  if (large_)
    return large_->index.count(name);
  Names::const_iterator at = position(name);
  return at != names_.end() && casecompare(**at, name) == 0 ? 1 : 0;
}

void CategorySet::clear() {
  names_.clear();
  large_.reset();
}

void CategorySet::settle() const {
  if (!large_ || large_->sorted == names_.size())
    return;
  // With 40 names and sorted at 32, the last 8 are sorted alone and then merged with the first 32.
  Names::iterator middle = names_.begin() + large_->sorted;
  std::sort(middle, names_.end(), CaseBlindLess());
  std::inplace_merge(names_.begin(), middle, names_.end(), CaseBlindLess());
  large_->sorted = names_.size();
}

bool CategorySet::operator==(const CategorySet &other) const {
  settle();
  other.settle();
  // Compares pointers, which relies on equal names sharing one interned copy; unsettled lists
  // could differ merely by the order of adding.
  return names_ == other.names_;
}
