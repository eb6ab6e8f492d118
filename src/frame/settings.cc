#include "frame/settings.h"

#include <stdexcept>

#include "frame/file_sink.h"

namespace {

SettingsStore *current_store = nullptr;

const char *const kSettingsFile = "setup.rc";

} // namespace

SettingsStore::SettingsStore(const std::string &local_package_dir) : local_package_dir_(local_package_dir) {
  current_store = this;
  load();
}

SettingsStore::~SettingsStore() {
  save();
  if (current_store == this)
    current_store = nullptr;
}

SettingsStore &SettingsStore::instance() {
  if (!current_store)
    throw std::logic_error("No settings store exists");
  return *current_store;
}

std::optional<std::string> SettingsStore::get(const std::string &name) const {
  auto found = index_.find(name);
  if (found == index_.end())
    return std::nullopt;
  return entries_[found->second].value;
}

void SettingsStore::set(const std::string &name, const std::string &value) {
  auto found = index_.find(name);
  if (found != index_.end()) {
    entries_[found->second].value = value;
    return;
  }
  index_.emplace(name, entries_.size());
  entries_.push_back({name, value});
}

// The local package directory's file wins; otherwise the root's, whether or not it exists yet, so
// that a first run saves its settings under the root it installed.
void SettingsStore::load() {
  std::string dir = local_package_dir_;
  if (dir.empty() || (dir.back() != '\\' && dir.back() != '/'))
    dir += "/";
  url_ = "file://" + dir + kSettingsFile;
  FileSink &sink = file_sink();
  std::string text;
  if (!sink.read_file(url_, text)) {
    url_ = std::string("zelfile:///etc/setup/") + kSettingsFile;
    if (!sink.read_file(url_, text))
      return;
  }
  read_ = true;
  for (const SettingsEntry &entry : parse_settings(text))
    set(entry.name, entry.value);
}

void SettingsStore::save() const { file_sink().write_file(url_, format_settings(entries_), false); }
