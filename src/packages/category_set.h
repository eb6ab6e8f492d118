// The categories of one package entry: unique and ordered ignoring letter case, as the chooser
// lists them. Held as a list of references to the process's one copy of each category name
// (interned_text): entries carry few categories from a small common set, so a small set is a
// sorted list and nothing more. A set grown large gets an index for the duplicate test, and the
// names added since the order was last read wait at the end of the list until it is read again:
// each addition costs a logarithm, not a shift of the whole list.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CategorySet {
  typedef std::vector<const std::string *> Names;

public:
  class const_iterator {
  public:
    typedef std::forward_iterator_tag iterator_category;
    typedef std::string value_type;
    typedef std::ptrdiff_t difference_type;
    typedef const std::string *pointer;
    typedef const std::string &reference;

    explicit const_iterator(Names::const_iterator at) : at_(at) {}
    reference operator*() const { return **at_; }
    pointer operator->() const { return *at_; }
    const_iterator &operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) { return const_iterator(at_++); }
    bool operator==(const const_iterator &other) const { return at_ == other.at_; }
    bool operator!=(const const_iterator &other) const { return at_ != other.at_; }

  private:
    Names::const_iterator at_;
  };
  typedef const_iterator iterator;
  typedef std::string value_type;

  CategorySet() = default;
  CategorySet(std::initializer_list<std::string> categories);
  CategorySet(const CategorySet &other);
  CategorySet &operator=(const CategorySet &other);
  CategorySet(CategorySet &&) = default;
  CategorySet &operator=(CategorySet &&) = default;

  // Nothing happens when a category equal to name ignoring letter case is there already.
  void insert(const std::string &name);
  // 1 when a category equal to name ignoring letter case is there, 0 otherwise.
  size_t count(const std::string &name) const;
  bool empty() const { return names_.empty(); }
  size_t size() const { return names_.size(); }
  void clear();
  // Reading the order puts the names added since it was last read in their places; like any
  // other change, that is not to happen on two threads at once.
  const_iterator begin() const {
    settle();
    return const_iterator(names_.begin());
  }
  const_iterator end() const {
    settle();
    return const_iterator(names_.end());
  }

  bool operator==(const CategorySet &other) const;
  bool operator!=(const CategorySet &other) const { return !(*this == other); }

private:
  struct CaseBlindLess {
    typedef void is_transparent;
    bool operator()(const std::string *a, const std::string *b) const;
    bool operator()(const std::string *a, const std::string &b) const;
    bool operator()(const std::string &a, const std::string *b) const;
  };
  typedef std::set<const std::string *, CaseBlindLess> Index;

  // Where name belongs in the case-blind order of a small set.
  Names::const_iterator position(const std::string &name) const;
  // Sorts the waiting names into the sorted part.
  void settle() const;

  // What only a large set has: every name in an index, and how many of names_ are in order.
  struct Large {
    Index index;
    size_t sorted = 0;
  };

  // Sorted, but for the names a large set has added since it was last read, which wait at the end
  // in the order added.
  mutable Names names_;
  std::unique_ptr<Large> large_;
};
