// Names that archives and file lists bring in are outside input: before one is listed, recorded
// as a script or used to delete anything, it must name a place inside the root.
#pragma once

#include <optional>
#include <string>

// The root-relative form of an archive member or file-list name: leading "/" removed, so that
// "/etc/x" is "etc/x". None for a name that could leave the root or mean something else on
// Windows: a ".." component, a drive prefix ("C:"), a backslash, a zero byte, or nothing left
// after the leading "/".
std::optional<std::string> root_relative_name(const std::string &name);
