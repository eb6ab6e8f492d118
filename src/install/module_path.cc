#include "install/module_path.h"

#include "frame/utf8.h"
#include "io/long_path.h"

namespace {

bool starts_with(const std::wstring &text, const wchar_t *prefix) { return text.rfind(prefix, 0) == 0; }

// The same path without its long-form prefix, as long_path takes it.
std::wstring without_long_prefix(const std::wstring &path) {
  if (starts_with(path, L"\\\\?\\UNC\\"))
    return L"\\\\" + path.substr(8);
  if (starts_with(path, L"\\\\?\\"))
    return path.substr(4);
  return path;
}

} // namespace

std::wstring module_long_path(const std::wstring &path) { return long_path(wide_to_utf8(without_long_prefix(path))); }
