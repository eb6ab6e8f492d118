#include "io/disk_use.h"

#include <windows.h>

#include "io/long_path.h"

int disk_use_percent(const std::string &directory) {
  ULARGE_INTEGER available, total;
  const std::wstring long_form = long_path(directory);
  if (long_form.empty() || !GetDiskFreeSpaceExW(long_form.c_str(), &available, &total, nullptr) ||
      total.QuadPart == 0)
    return 0;
  return static_cast<int>(100 - available.QuadPart * 100 / total.QuadPart);
}
