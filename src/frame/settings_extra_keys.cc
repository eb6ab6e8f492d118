#include "frame/settings_extra_keys.h"

#include <algorithm>
#include <stdexcept>

#include "frame/log.h"
#include "frame/settings.h"
#include "frame/text.h"

namespace {

ExtraKeys *current_keys = nullptr;

const char *const kSettingName = "extrakeys";
const char *const kRootSettingName = "extrakeys-root";

// One spelling for a root: letter case, "/" or "\" and trailing separators do not matter.
std::string root_key(const std::string &root) {
  std::string key = ascii_lower(replace_all(root, "/", "\\"));
  while (key.size() > 3 && key.back() == '\\')
    key.pop_back();
  return key;
}

} // namespace

// The settings file drops a value's final line end, so the last key comes back without its
// "\n"; it is still a key.
ExtraKeys::ExtraKeys(SettingsStore &store) : store_(store) {
  current_keys = this;
  if (std::optional<std::string> saved = store_.get(kSettingName)) {
    text_ = *saved;
    if (!text_.empty() && text_.back() != '\n')
      text_ += '\n';
    count_ = static_cast<size_t>(std::count(text_.begin(), text_.end(), '\n'));
  }
  root_ = store_.get(kRootSettingName).value_or("");
}

ExtraKeys::~ExtraKeys() {
  if (!text_.empty()) {
    store_.set(kSettingName, text_);
    if (!root_.empty())
      store_.set(kRootSettingName, root_);
  }
  if (current_keys == this)
    current_keys = nullptr;
}

ExtraKeys &ExtraKeys::instance() {
  if (!current_keys)
    throw std::logic_error("No extra keys exist");
  return *current_keys;
}

std::optional<std::string> ExtraKeys::key(size_t n) const {
  if (n >= count_)
    return std::nullopt;
  size_t start = 0;
  for (size_t i = 0; i < n; ++i)
    start = text_.find('\n', start) + 1;
  return text_.substr(start, text_.find('\n', start) - start);
}

void ExtraKeys::add_key(const std::string &key) {
  text_ += key + "\n";
  count_ += static_cast<size_t>(std::count(key.begin(), key.end(), '\n')) + 1;
}

void ExtraKeys::add_key_unless_present(const std::string &key) {
  for (size_t start = 0; start < text_.size(); start = text_.find('\n', start) + 1)
    if (text_.compare(start, key.size(), key) == 0)
      return;
  add_key(key);
}

void ExtraKeys::clear() {
  text_.clear();
  count_ = 0;
}

void ExtraKeys::keep_only_for_root(const std::string &root) {
  if (count_ != 0 && (root_.empty() || root_key(root_) != root_key(root))) {
    Log(LogLevel::Plain) << "Not using the " << count_ << " remembered key(s): they were remembered for "
                         << (root_.empty() ? std::string("no known install root") : root_) << ", not for " << root
                         << end_log;
    clear();
  }
  root_ = root;
}
