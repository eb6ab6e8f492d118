#include "packages/site_list.h"

#include "packages/interned_text.h"

SiteList::SiteList(std::initializer_list<std::string> sites) {
  for (const std::string &site : sites)
    push_back(site);
}

void SiteList::push_back(const std::string &site) {
  const std::string *copy = &interned_text(site);
  if (!first_)
    first_ = copy;
  else
    further_.push_back(copy);
}

void SiteList::clear() {
  first_ = nullptr;
  further_.clear();
}

bool SiteList::operator==(const SiteList &other) const {
  // Equal texts are one copy, so comparing the references compares the texts.
  return first_ == other.first_ && further_ == other.further_;
}
