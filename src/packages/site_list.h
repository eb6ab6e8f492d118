// The mirrors that offer one package file, in the order the catalogues declared it. Every file of
// a catalogue names the same few mirrors, so each entry refers to the process's one copy of the
// address (interned_text) and the usual single entry needs no room of its own.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class SiteList {
public:
  class const_iterator {
  public:
    typedef std::forward_iterator_tag iterator_category;
    typedef std::string value_type;
    typedef std::ptrdiff_t difference_type;
    typedef const std::string *pointer;
    typedef const std::string &reference;

    const_iterator(const SiteList *list, size_t at) : list_(list), at_(at) {}
    reference operator*() const { return (*list_)[at_]; }
    pointer operator->() const { return &(*list_)[at_]; }
    const_iterator &operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const const_iterator &other) const { return at_ == other.at_ && list_ == other.list_; }
    bool operator!=(const const_iterator &other) const { return !(*this == other); }

  private:
    const SiteList *list_;
    size_t at_;
  };
  typedef const_iterator iterator;
  typedef std::string value_type;

  SiteList() = default;
  SiteList(std::initializer_list<std::string> sites);
  SiteList(const SiteList &other);
  SiteList &operator=(const SiteList &other);
  SiteList(SiteList &&) = default;
  SiteList &operator=(SiteList &&) = default;

  void push_back(const std::string &site);
  // Appends the site unless the list already names it: a catalogue read again (a retry goes back
  // to the mirrors) declares the same files at the same sites once more.
  void add(const std::string &site);
  void clear();
  bool empty() const { return first_ == nullptr; }
  size_t size() const { return empty() ? 0 : 1 + (further_ ? further_->size() : 0); }
  const std::string &front() const { return *first_; }
  const std::string &operator[](size_t at) const { return at == 0 ? *first_ : *(*further_)[at - 1]; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  // The same addresses in the same order.
  bool operator==(const SiteList &other) const;
  bool operator!=(const SiteList &other) const { return !(*this == other); }

private:
  const std::string *first_ = nullptr;
  // Only files that several catalogues declare have more than one mirror.
  std::unique_ptr<std::vector<const std::string *>> further_;
};
