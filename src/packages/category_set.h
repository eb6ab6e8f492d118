// The categories of one package entry: unique and ordered ignoring letter case, as the chooser
// lists them. Held as a sorted list of references to the process's one copy of each category
// name (interned_text): entries carry few categories from a small common set.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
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

  // Nothing happens when a category equal to name ignoring letter case is there already.
  void insert(const std::string &name);
  // 1 when a category equal to name ignoring letter case is there, 0 otherwise.
  size_t count(const std::string &name) const;
  bool empty() const { return names_.empty(); }
  size_t size() const { return names_.size(); }
  void clear() { names_.clear(); }
  const_iterator begin() const { return const_iterator(names_.begin()); }
  const_iterator end() const { return const_iterator(names_.end()); }

  bool operator==(const CategorySet &other) const { return names_ == other.names_; }
  bool operator!=(const CategorySet &other) const { return !(*this == other); }

private:
  // Where name belongs in the case-blind order.
  Names::const_iterator position(const std::string &name) const;
  Names names_;
};
