#include "io/mount.h"

#include "frame/messages.h"
#include "frame/name_case.h"
#include "frame/text.h"
#include "frame/utf8.h"
#include "io/long_path.h"
#include "io/mount_system.h"

namespace {

void skip_blanks(const std::string &line, size_t &at) {
  while (at < line.size() && is_blank(line[at]))
    ++at;
}

std::string next_field(const std::string &line, size_t &at) {
  size_t start = at;
  while (at < line.size() && !is_blank(line[at]))
    ++at;
  return line.substr(start, at - start);
}

// The mount file writes a blank inside a field as "\040".
std::string unescape_blanks(const std::string &field) { return replace_all(field, "\\040", " "); }

MountTable &process_table() {
  static MountTable table;
  return table;
}

// Whom the process-wide table's root was found installed for.
int &process_table_install_for() {
  static int install_for = 525;
  return install_for;
}

} // namespace

void MountTable::clear() {
  entries_.clear();
  has_usr_bin_ = has_usr_lib_ = false;
  partial_line_.clear();
}

void MountTable::set_root(const std::string &native_root) {
  if (entries_.empty())
    entries_.push_back(MountEntry{native_root, "/"});
  else
    entries_[0] = MountEntry{native_root, "/"};
}

bool MountTable::add_mount_line(const std::string &line) {
  if (entries_.size() >= kCapacity)
    return false;
  size_t at = 0;
  skip_blanks(line, at);
  if (at == line.size() || line[at] == '#')
    return false;
  std::string native = unescape_blanks(next_field(line, at));
  skip_blanks(line, at);
  std::string posix = unescape_blanks(next_field(line, at));
  skip_blanks(line, at);
  std::string type = next_field(line, at);
  if (posix.empty() || type.empty() || type == "zeldrive")
    return false;
  native = replace_all(native, "/", "\\");

  for (MountEntry &entry : entries_)
    if (entry.posix == posix) {
      entry.native = native;
      return false;
    }
  entries_.push_back(MountEntry{native, posix});
  if (posix == "/usr/bin")
    has_usr_bin_ = true;
  else if (posix == "/usr/lib")
    has_usr_lib_ = true;
  return true;
}

void MountTable::add_mount_text(const char *text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '\n') {
      partial_line_.push_back(text[i]);
      continue;
    }
    if (!partial_line_.empty() && partial_line_.back() == '\r')
      partial_line_.pop_back();
    add_mount_line(partial_line_);
    partial_line_.clear();
  }
}

void MountTable::finish_mount_text() {
  if (!partial_line_.empty())
    add_mount_line(partial_line_);
  partial_line_.clear();
}

void MountTable::add_default_mounts() {
  if (entries_.empty())
    return;
  const std::string root = entries_[0].native;
  if (!has_usr_bin_ && entries_.size() < kCapacity)
    entries_.push_back(MountEntry{root + "\\bin", "/usr/bin"});
  if (!has_usr_lib_ && entries_.size() < kCapacity)
    entries_.push_back(MountEntry{root + "\\lib", "/usr/lib"});
}

std::string MountTable::root() const { return entries_.empty() ? std::string() : entries_[0].native; }

std::string MountTable::to_native(const std::string &posix) const {
  const MountEntry *best = nullptr;
  size_t best_counted = 0;
  for (const MountEntry &entry : entries_) {
    const std::string &point = entry.posix;
    size_t counted = point.size();
    if (counted > 1 && is_separator(point.back()))
      --counted;
    bool matches;
    if (counted == 0 || (counted == 1 && is_separator(point[0])))
      matches = !posix.empty() && is_separator(posix[0]) && !(posix.size() > 1 && is_separator(posix[1]));
    else
      matches = posix.size() >= counted && casecompare(point, posix, counted) == 0 &&
                (posix.size() == counted || is_separator(posix[counted]) || point[counted - 1] == ':');
    if (matches && (!best || point.size() > best->posix.size())) {
      best = &entry;
      best_counted = counted;
    }
  }
  if (!best)
    return std::string();
  if (best->posix.size() == posix.size())
    return best->native;
  // A drive root such as "C:\" keeps its one separator.
  const std::string &native = best->native;
  const bool ends_in_separator = !native.empty() && is_separator(native.back());
  if (best->posix.size() == 1)
    return native + (ends_in_separator ? "" : "/") + posix.substr(1);
  const std::string rest = posix.substr(best_counted);
  return ends_in_separator && !rest.empty() && is_separator(rest[0]) ? native + rest.substr(1) : native + rest;
}

std::string MountTable::file_system_key(const std::string &posix) const {
  std::string native = to_native(posix);
  if (native.empty())
    native = posix;
  // The long form is the name the system is given: separators, "." and doubled ones resolved.
  const std::wstring long_form = long_path(native);
  return upcase_name(long_form.empty() ? native : wide_to_utf8(long_form));
}

void read_mounts(const std::string &root_override, bool is_64bit) {
  MountTable &table = process_table();
  table.clear();
  int &install_for = process_table_install_for();
  install_for = mount_system_is_administrator() ? 525 : 526;
  if (!root_override.empty()) {
    table.set_root(root_override);
  } else {
    std::string root;
    int hive = install_for;
    if (mount_system_registry_root(root, hive, is_64bit)) {
      table.set_root(root);
      install_for = hive;
      if (mount_system_read_mount_file(
              root, [&table](const char *text, size_t length) { table.add_mount_text(text, length); }))
        table.finish_mount_text();
    } else {
      table.set_root(mount_system_windows_drive() + (is_64bit ? "\\zelvan64" : "\\zelvan"));
    }
  }
  table.add_default_mounts();
}

std::string get_root_dir() { return process_table().root(); }

int root_install_for() { return process_table_install_for(); }

std::string to_native_path(const std::string &posix) { return process_table().to_native(posix); }

std::string file_system_key(const std::string &posix) { return process_table().file_system_key(posix); }

std::string to_native_backslash_path(const std::string &posix) {
  std::string native = to_native_path(posix);
  for (char &c : native)
    if (c == '/')
      c = '\\';
  return native;
}

bool store_root(int install_for, bool is_64bit) {
  unsigned long error = 0;
  if (mount_system_store_root(get_root_dir(), install_for, is_64bit, error))
    return true;
  system_error_box("mount", error);
  return false;
}
