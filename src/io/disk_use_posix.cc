#include "io/disk_use.h"

#include <sys/statvfs.h>

int disk_use_percent(const std::string &directory) {
  struct statvfs volume;
  if (statvfs(directory.c_str(), &volume) != 0 || volume.f_blocks == 0)
    return 0;
  return static_cast<int>(100 - static_cast<unsigned long long>(volume.f_bavail) * 100 / volume.f_blocks);
}
