// Native paths as the NT file interface wants them: wide "\\?\" long paths in which characters that
// Windows forbids in names are kept in the private-use range, so that POSIX names such as "a:b"
// survive on disk. Portable: the native build tests it too.
#pragma once

#include <cstddef>
#include <string>

enum class long_path_result {
  ok,
  invalid_sequence, // not valid UTF-8, or holding a zero byte
  too_long,         // the result would exceed the capacity
};

// Characters below 128 that cannot appear in a Windows name are stored as U+F000 plus their code.
wchar_t to_private_use(wchar_t c);
// The inverse: a private-use character that stands for a forbidden one gives that character back.
wchar_t from_private_use(wchar_t c);

// Converts a UTF-8 native path ("C:\dir/file", "//server/share/x") into its long form
// ("\\?\C:\dir\file", "\\?\UNC\server\share\x"): "/" becomes "\", doubled separators and "."
// components are dropped, ".." followed by a separator removes the component before it, a
// trailing separator is removed. The first two characters of a path that is not UNC (the drive
// letter and colon) are taken as they are. capacity counts wide characters; callers give the
// path length plus 7 or more.
long_path_result make_long_path(const std::string &path, size_t capacity, std::wstring &result);

// The longest name the NT interface accepts, in wide characters.
const size_t kLongestLongPath = 32767;

// make_long_path with room for the longest name the NT interface accepts; empty on failure.
std::wstring long_path(const std::string &path);

// The NT object-namespace form of a long path: "\??\C:\dir\file".
std::wstring nt_path(const std::wstring &long_form);

// The errno value for a failed conversion (EILSEQ or ENAMETOOLONG); 0 for ok.
int long_path_errno(long_path_result result);
