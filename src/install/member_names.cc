#include "install/member_names.h"

#include "io/posix_path.h"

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

bool ends_in_dot_component(const std::string &name) {
  return name == "." || (name.size() >= 2 && name.compare(name.size() - 2, 2, "/.") == 0);
}

} // namespace

std::optional<std::string> root_relative_name(const std::string &name) {
  if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos ||
      has_parent_component(name))
    return std::nullopt;
  // The same resolution as the root-relative files apply, so that the name is where they write.
  std::string relative = resolve_posix_path("/" + name).substr(1);
  if (has_drive_prefix(relative))
    return std::nullopt;
  if (!relative.empty() && relative.back() != '/' && ends_in_dot_component(name))
    relative.push_back('/');
  return relative;
}
