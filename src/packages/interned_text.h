// One process-wide copy of each package name: the many records that name the same package (its
// versions, the requirements on it) refer to that copy instead of each holding its own.
#pragma once

#include <string>
#include <string_view>

// The process's copy of text, equal to it; it lives as long as the process. Safe from any thread.
const std::string &interned_text(const std::string &text);
// The same copy when there is one already, else nullptr; makes none.
const std::string *existing_interned_text(std::string_view text);
