// The walk for the native build, where names are already UTF-8.
#include "io/dirwalk.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Seconds since 1970 to the system's 100-nanosecond units since 1601.
uint64_t find_time(const struct timespec &t) {
  const uint64_t kEpochDifference = 11644473600ull;
  // The seconds are moved to the 1601 epoch before scaling: time 0 in 1970 gives
  // 116444736000000000.
  return (static_cast<uint64_t>(t.tv_sec) + kEpochDifference) * 10000000ull +
         static_cast<uint64_t>(t.tv_nsec) / 100;
}

} // namespace

void DirWalk::close_search() {
  if (search_)
    closedir(static_cast<DIR *>(search_));
  // Cleared so that a later walk or the destructor does not close the handle again.
  search_ = nullptr;
}

void DirWalk::walk(FindVisitor &visitor, int depth) {
  close_search();
  DIR *handle = opendir(path_.c_str());
  if (!handle)
    return;
  // Kept in the object so that the destructor closes it, also when a visitor throws.
  search_ = handle;
  while (const dirent *found = readdir(handle)) {
    if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0)
      continue;
    struct stat status;
    // stat follows links, so a link to a directory is visited as a directory, and a link whose
    // target is missing is skipped.
    if (stat((path_ + found->d_name).c_str(), &status) != 0)
      continue;
    struct stat link_status;
    // Only lstat sees the link itself, which stat has already followed.
    const bool is_link = lstat((path_ + found->d_name).c_str(), &link_status) == 0 && S_ISLNK(link_status.st_mode);
    FindEntry entry;
    entry.attributes = (S_ISDIR(status.st_mode) ? kFindDirectoryAttribute : 0) | (is_link ? kFindReparsePointAttribute : 0);
    entry.creation_time = find_time(status.st_ctim);
    entry.access_time = find_time(status.st_atim);
    entry.write_time = find_time(status.st_mtim);
    entry.size = S_ISDIR(status.st_mode) ? 0 : static_cast<uint64_t>(status.st_size);
    entry.name = found->d_name;
    if (entry.is_directory())
      visitor.visit_directory(*this, entry, depth);
    else
      visitor.visit_file(*this, entry);
  }
}
