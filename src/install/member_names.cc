#include "install/member_names.h"

namespace {

bool has_parent_component(const std::string &name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos)
      end = name.size();
    if (name.compare(start, end - start, "..") == 0)
      return true;
    start = end + 1;
  }
  return false;
}

bool has_drive_prefix(const std::string &name) {
  // "C:" as much as "C:x": a colon after a single letter is a drive to Windows' path rules.
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

} // namespace

std::optional<std::string> root_relative_name(const std::string &name) {
  size_t first = name.find_first_not_of('/');
  if (first == std::string::npos)
    return std::nullopt;
  std::string relative = name.substr(first);
  if (relative.find('\\') != std::string::npos || relative.find('\0') != std::string::npos ||
      has_drive_prefix(relative) || has_parent_component(relative))
    return std::nullopt;
  return relative;
}
