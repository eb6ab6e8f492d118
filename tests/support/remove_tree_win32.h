// Removing the scratch trees of Windows tests within a bound.
#pragma once

#include <windows.h>

#include <filesystem>
#include <system_error>

namespace scratch {

namespace fs = std::filesystem;

// Deletes what it can of the tree in one walk; true when nothing is left.
inline bool remove_tree_once(const fs::path &top) {
  std::error_code error;
  for (fs::directory_iterator entry(top, error), end; !error && entry != end; entry.increment(error)) {
    const fs::path path = entry->path();
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (entry->is_directory(error))
      remove_tree_once(path);
    else
      DeleteFileW(path.c_str());
  }
  return RemoveDirectoryW(top.c_str()) || GetFileAttributesW(top.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// Removes a scratch tree within a bound. Not fs::remove_all: a file whose deletion is pending
// (Wine's console host keeps the handles a started program inherited for a moment) makes it go
// round forever; here the walk is retried for at most five seconds, then the rest is left.
inline void remove_tree(const fs::path &top) {
  for (int attempt = 0; attempt < 100 && !remove_tree_once(top); ++attempt)
    Sleep(50);
}

} // namespace scratch
