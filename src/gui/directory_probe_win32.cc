#include "gui/directory_probe_win32.h"

#include <windows.h>

#include "io/long_path.h"
#include "io/native_file.h"

RootSystem::Probe probe_directory(const std::string &path) {
  const std::wstring name = long_path(path);
  if (name.empty())
    return RootSystem::Probe{RootSystem::Probe::failed, ERROR_INVALID_NAME};
  const uint32_t attributes = native_get_attributes(name);
  if (attributes == kNoAttributes) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return RootSystem::Probe{RootSystem::Probe::missing, error};
    return RootSystem::Probe{RootSystem::Probe::failed, error};
  }
  if (!(attributes & kAttributeDirectory))
    return RootSystem::Probe{RootSystem::Probe::not_directory, ERROR_DIRECTORY};
  return RootSystem::Probe{RootSystem::Probe::directory, 0};
}
