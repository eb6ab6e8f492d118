// POSIX paths inside the install root as the root-relative provider receives them.
#pragma once

#include <string>

// "/" in front when missing, and every run of "/" made one; backslashes are left alone.
std::string normalise_posix_path(const std::string &path);

// The normalised path with its "." and ".." components resolved, ".." never climbing above "/";
// the native file interface splits names at backslashes too, so they separate components here as
// well and come back as "/". A trailing separator is kept. This keeps a root-relative path inside
// the directory its mount point maps to.
std::string resolve_posix_path(const std::string &path);
