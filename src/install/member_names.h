// Names that archives and file lists bring in are outside input: before one is listed, recorded
// as a script or used to delete anything, it must name a place inside the root. Extraction, the
// file list, the ownership check and removal all take a member's name in the one form below, so
// that each of them means the file extraction wrote.
#pragma once

#include <optional>
#include <string>

// The root-relative form of an archive member or file-list name, resolved as the root-relative
// files resolve a path before they write: leading "/", "." components and repeated "/" removed,
// so that "/etc/x", "./etc/x" and "etc//x" are all "etc/x". A name ending in "/" or in a "."
// component keeps one final "/" (a directory); the root itself is "". None for a name that could
// leave the root or mean something else on Windows: a ".." component, a drive prefix ("C:") in
// its first component, a backslash, a zero byte, or no name at all.
std::optional<std::string> root_relative_name(const std::string &name);
