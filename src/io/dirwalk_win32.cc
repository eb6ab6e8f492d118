// The walk on Windows: the wide find functions on the long form of the path, so that long paths
// and names outside the system code page are listed too.
#include "io/dirwalk_win32.h"

#include "frame/utf8.h"
#include "io/long_path.h"

namespace {

uint64_t find_time(const FILETIME &t) {
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

} // namespace

FindEntry find_entry(const WIN32_FIND_DATAW &found) {
  FindEntry entry;
  entry.attributes = found.dwFileAttributes;
  entry.creation_time = find_time(found.ftCreationTime);
  entry.access_time = find_time(found.ftLastAccessTime);
  entry.write_time = find_time(found.ftLastWriteTime);
  entry.size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  entry.name = wide_to_utf8(found.cFileName);
  return entry;
}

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
    FindEntry entry = find_entry(found);
    if (entry.is_directory())
      visitor.visit_directory(*this, entry, depth);
    else
      visitor.visit_file(*this, entry);
  } while (FindNextFileW(handle, &found));
}
