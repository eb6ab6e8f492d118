// Public keys remembered from earlier signature checks, one per line, kept in the setting
// "extrakeys", with the install root they were remembered for in "extrakeys-root".
#pragma once

#include <cstddef>
#include <optional>
#include <string>

class SettingsStore;

class ExtraKeys {
public:
  // Loads "extrakeys" when the store has it.
  explicit ExtraKeys(SettingsStore &store);
  ExtraKeys(const ExtraKeys &) = delete;
  ExtraKeys &operator=(const ExtraKeys &) = delete;
  // Writes the keys back unless there are none.
  ~ExtraKeys();

  // The list of the running wizard; std::logic_error when there is none.
  static ExtraKeys &instance();

  size_t num_keys() const { return count_; }
  // The n-th key (from 0) without its "\n"; none when n is not below the number of keys.
  std::optional<std::string> key(size_t n) const;
  void add_key(const std::string &key);
  // Does nothing when a key already begins with the text.
  void add_key_unless_present(const std::string &key);
  void clear();
  // The keys are the root's own from now on: keys remembered for another root (or for none) are
  // dropped from the list, since a key trusted for one installation says nothing about another;
  // the setting keeps them unless this run remembers keys of its own.
  void keep_only_for_root(const std::string &root);

private:
  SettingsStore &store_;
  std::string root_;
  std::string text_; // every key followed by "\n"
  size_t count_ = 0;
};
