#include "io/native_file.h"

#include "io/long_path.h"

int native_unlink(const std::string &path) { return native_delete(long_path(path), false) ? 0 : -1; }

int native_rename_replacing(const std::string &from, const std::string &to) {
  return native_rename(long_path(from), long_path(to), true) ? 0 : -1;
}
