// The subdirectory of a mirror, or of a mirror's directory in the local package directory, that
// holds the catalogue of the architecture installed.
#pragma once

#include <string>

// "x86_64/" for a 64-bit install, else "x86/".
std::string arch_dir(bool is_64bit);

// The directory path (ending in a separator) is an arch_dir directory: it ends, ignoring letter
// case, in arch_dir(is_64bit) and that name begins the path or follows a "/" or "\".
bool is_arch_directory(const std::string &path, bool is_64bit);
