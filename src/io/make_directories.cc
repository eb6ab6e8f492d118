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
  bool parent_made = false;
  for (;;) {
    const std::wstring long_form = long_path(path);
    if (is_directory_there(long_form))
      return 0;
    if (is_directory) {
      switch (native_create_directory(long_form, permissions)) {
      case native_mkdir_result::created:
        return 0;
      case native_mkdir_result::missing_parent:
        // The parent was made a moment ago: something else keeps removing it.
        if (parent_made)
          return 1;
        break;
      case native_mkdir_result::exists:
        // Made a moment ago by another thread (downloads run side by side, files are written on a pool).
        if (is_directory_there(long_form))
          return 0;
        // Whatever stands there is someone's data: it is never deleted to make room.
        Log(LogLevel::Plain) << "\"" << path << "\" is a file where a directory is needed; it is left as it is"
                             << end_log;
        return 1;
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
