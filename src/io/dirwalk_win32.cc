// The walk on Windows: the wide find functions on the long form of the path, so that long paths
// and names outside the system code page are listed too.
#include "io/dirwalk.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "io/long_path.h"

namespace {

uint64_t find_time(const FILETIME &t) {
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// Converts name to UTF-8 into out, cutting it at a character boundary when it does not fit.
void utf8_name(const wchar_t *name, char (&out)[260]) {
  int needed = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) {
    out[0] = '\0';
    return;
  }
  std::vector<char> full(needed);
  WideCharToMultiByte(CP_UTF8, 0, name, -1, full.data(), needed, nullptr, nullptr);
  size_t length = std::strlen(full.data());
  if (length >= sizeof out) {
    length = sizeof out - 1;
    // Do not leave the first bytes of a multibyte character at the end.
    while (length > 0 && (static_cast<unsigned char>(full[length]) & 0xC0) == 0x80)
      --length;
  }
  std::memcpy(out, full.data(), length);
  out[length] = '\0';
}

FindEntry single_byte_entry(const WIN32_FIND_DATAW &found) {
  FindEntry entry;
  entry.attributes = found.dwFileAttributes;
  entry.creation_time = find_time(found.ftCreationTime);
  entry.access_time = find_time(found.ftLastAccessTime);
  entry.write_time = find_time(found.ftLastWriteTime);
  entry.size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  utf8_name(found.cFileName, entry.name);
  return entry;
}

} // namespace

void DirWalk::close_search() {
  if (search_)
    FindClose(static_cast<HANDLE>(search_));
  search_ = nullptr;
}

void DirWalk::walk(FindVisitor &visitor, int depth) {
  close_search();
  std::wstring long_form = long_path(path_);
  if (long_form.empty())
    return;
  long_form += L"\\*";
  WIN32_FIND_DATAW found;
  HANDLE handle = FindFirstFileW(long_form.c_str(), &found);
  if (handle == INVALID_HANDLE_VALUE)
    return;
  search_ = handle;
  do {
    if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0)
      continue;
    FindEntry entry = single_byte_entry(found);
    if (entry.is_directory())
      visitor.visit_directory(*this, entry, depth);
    else
      visitor.visit_file(*this, entry);
  } while (FindNextFileW(handle, &found));
}
