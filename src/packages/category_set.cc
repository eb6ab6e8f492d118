#include "packages/category_set.h"

#include <algorithm>

#include "frame/text.h"
#include "packages/interned_text.h"

CategorySet::CategorySet(std::initializer_list<std::string> categories) {
  for (const std::string &name : categories)
    insert(name);
}

CategorySet::Names::const_iterator CategorySet::position(const std::string &name) const {
  return std::lower_bound(names_.begin(), names_.end(), name,
                          [](const std::string *held, const std::string &sought) { return casecompare(*held, sought) < 0; });
}

void CategorySet::insert(const std::string &name) {
  Names::const_iterator at = position(name);
  if (at != names_.end() && casecompare(**at, name) == 0)
    return;
  names_.insert(at, &interned_text(name));
}

size_t CategorySet::count(const std::string &name) const {
  Names::const_iterator at = position(name);
  return at != names_.end() && casecompare(**at, name) == 0 ? 1 : 0;
}
