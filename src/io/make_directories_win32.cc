#include <cstdio>

#include "frame/log.h"
#include "io/long_path.h"
#include "io/mount.h"
#include "io/native_file.h"

namespace {

bool is_directory_there(const std::wstring &long_form) {
  uint32_t attributes = native_get_attributes(long_form);
  return attributes != kNoAttributes && (attributes & kAttributeDirectory);
}

} // namespace

int make_directories(bool is_directory, const std::string &path, mode_t permissions) {
  const mode_t parent_permissions = permissions ? 0755 : 0;
  bool file_deleted = false;
  bool parent_made = false;
  for (;;) {
    const std::wstring long_form = long_path(path);
    if (is_directory_there(long_form))
      return 0;
    if (is_directory) {
      // After a file in the way was deleted the directory gets the bits of a parent.
      switch (native_create_directory(long_form, file_deleted ? parent_permissions : permissions)) {
      case native_mkdir_result::created:
        return 0;
      case native_mkdir_result::missing_parent:
        // The parent was made a moment ago: something else keeps removing it.
        if (parent_made)
          return 1;
        break;
      case native_mkdir_result::exists:
        Log(LogLevel::Plain) << "warning: deleting \"" << path << "\" so I can make a directory there" << end_log;
        if (file_deleted || !native_delete(long_form, false))
          return 1;
        file_deleted = true;
        continue;
      case native_mkdir_result::failed:
        return 1;
      }
    }

    // A colon stops the climb only as a drive prefix ("C:" has no parent to make); inside a name
    // it is mapped like any other character, so "sub/C:/x" needs its parents made.
    size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
      return 0;
    if (separator == 2 && path[1] == ':')
      return 1;
    if (make_directories(true, path.substr(0, separator), parent_permissions) != 0)
      return 1;
    if (!is_directory)
      return 0;
    parent_made = true;
  }
}
