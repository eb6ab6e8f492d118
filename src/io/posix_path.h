// POSIX paths inside the install root as the root-relative provider receives them.
#pragma once

#include <string>

// "/" in front when missing, and every run of "/" made one; backslashes are left alone.
std::string normalise_posix_path(const std::string &path);
