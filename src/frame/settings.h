// The user's choices kept between runs in "setup.rc": loaded when the wizard starts, written back
// when the store is destroyed at its end. Each setting has one owner that reads it at start and
// writes it back before the store goes.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/settings_format.h"

class SettingsStore {
public:
  // Loads "setup.rc" from the local package directory, else from "/etc/setup/" under the root.
  explicit SettingsStore(const std::string &local_package_dir);
  SettingsStore(const SettingsStore &) = delete;
  SettingsStore &operator=(const SettingsStore &) = delete;
  // Saves to the file the load tried last; a file that cannot be written is skipped silently.
  ~SettingsStore();

  // The store of the running wizard; std::logic_error when there is none.
  static SettingsStore &instance();

  std::optional<std::string> get(const std::string &name) const;
  // Replaces the value in its place, or appends the setting.
  void set(const std::string &name, const std::string &value);
  // The file the settings came from and go back to; whether it was there to be read.
  const std::string &url() const { return url_; }
  bool was_read() const { return read_; }

private:
  void load();
  void save() const;

  std::vector<SettingsEntry> entries_;
  std::unordered_map<std::string, size_t> index_;
  std::string local_package_dir_;
  std::string url_;
  bool read_ = false;
};
