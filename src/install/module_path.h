// Module paths as processes report them and as the install engine names its targets, brought to
// one spelling so that the same file compares equal however it was named.
#pragma once

#include <string>

// The "\\?\" long form (io/long_path.h) of a wide native path that may already carry "\\?\" or
// "\\?\UNC\"; "/" and "\" alike, doubled separators and "." dropped. Empty when the path cannot
// be converted. Letter case is kept: the system compares names case-blind.
std::wstring module_long_path(const std::wstring &path);
