/*
 * Stores sites as pointers to interned texts, the first in the object itself and later ones in a
 * vector made when a second arrives. A null first_ means an empty list, so first_ is always filled
 * before further_.
 */
#include "packages/site_list.h"

#include "packages/interned_text.h"

SiteList::SiteList(std::initializer_list<std::string> sites) {
  for (const std::string &site : sites)
    push_back(site);
}

SiteList::SiteList(const SiteList &other) { *this = other; }

SiteList &SiteList::operator=(const SiteList &other) {
  if (this == &other)
    return *this;
  first_ = other.first_;
  // Copies the pointers only; both lists then refer to the same interned texts.
  further_.reset(other.further_ ? new std::vector<const std::string *>(*other.further_) : nullptr);
  return *this;
}

void SiteList::add(const std::string &site) {
  for (const std::string &listed : *this)
    if (listed == site)
      return;
  push_back(site);
}

void SiteList::push_back(const std::string &site) {
  const std::string *copy = &interned_text(site);
  if (!first_)
    first_ = copy;
  else {
    if (!further_)
      further_ = std::make_unique<std::vector<const std::string *>>();
    further_->push_back(copy);
  }
}

void SiteList::clear() {
  first_ = nullptr;
  further_.reset();
}

bool SiteList::operator==(const SiteList &other) const {
  // Equal texts are one copy, so comparing the references compares the texts.
  if (first_ != other.first_ || size() != other.size())
    return false;
  // Sizes are equal here, so if this list has further sites, the other has them too and can be
  // dereferenced.
  return !further_ || *further_ == *other.further_;
}
