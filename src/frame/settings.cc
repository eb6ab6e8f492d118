#include "frame/settings.h"

#include <stdexcept>

#include "frame/settings_key_stream.h"
#include "io/io_stream.h"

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

std::unique_ptr<io_stream> SettingsStore::open_key_stream(const std::string &name) {
  return std::make_unique<io_stream_key>(*this, name);
}

// The local package directory's file wins; otherwise the root's, whether or not it exists yet, so
// that a first run saves its settings under the root it installed.
void SettingsStore::load() {
  std::string dir = local_package_dir_;
  if (dir.empty() || (dir.back() != '\\' && dir.back() != '/'))
    dir += "/";
  url_ = "file://" + dir + kSettingsFile;
  std::unique_ptr<io_stream> in = io_stream::open(url_, "rt", 0);
  if (!in) {
    url_ = std::string("zelfile:///etc/setup/") + kSettingsFile;
    in = io_stream::open(url_, "rt", 0);
  }
  if (!in)
    return;
  read_ = true;
  for (const SettingsEntry &entry : read_settings(*in))
    set(entry.name, entry.value);
}

void SettingsStore::save() const {
  std::unique_ptr<io_stream> out = io_stream::open(url_, "wb", 0644);
  if (out)
    write_settings(*out, entries_);
}
