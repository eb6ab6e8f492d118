/*
 * Puts both Windows queries through one helper that returns UTF-8, or an empty string on failure.
 */
#include "install/system_directories.h"

#include <windows.h>

#include "frame/utf8.h"

namespace {

std::string directory(UINT(WINAPI *query)(LPWSTR, UINT)) {
  wchar_t buffer[MAX_PATH + 1];
  const UINT length = query(buffer, MAX_PATH + 1);
  // A length above MAX_PATH is the size needed, and the buffer then holds no path.
  if (length == 0 || length > MAX_PATH)
    return std::string();
  return wide_to_utf8(std::wstring(buffer, length));
}

} // namespace

std::string windows_directory() { return directory(GetWindowsDirectoryW); }

std::string system_directory() { return directory(GetSystemDirectoryW); }
