#include "app/elevation.h"

#include <windows.h>
#include <shellapi.h>

#include "frame/process_security_win32.h"
#include "frame/utf8.h"

namespace {

class WindowsElevation : public ElevationSystem {
public:
  unsigned windows_major_version() override { return ProcessSecurity::windows_version().dwMajorVersion; }

  bool is_administrator() override { return process_security.is_administrator(); }

  bool program_path(std::string &path, unsigned long &error) override {
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, sizeof buffer / sizeof buffer[0]);
    if (length == 0 || length >= sizeof buffer / sizeof buffer[0]) {
      error = GetLastError();
      return false;
    }
    path = wide_to_utf8(std::wstring(buffer, length));
    return true;
  }

  long launch_elevated_and_wait(const std::string &path, const std::string &parameters,
                                unsigned long &error) override {
    std::wstring file, arguments;
    if (!utf8_to_wide(path, file) || !utf8_to_wide(parameters, arguments)) {
      error = ERROR_NO_UNICODE_TRANSLATION;
      return -1;
    }
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = arguments.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info) || !info.hProcess) {
      error = GetLastError();
      return -1;
    }
    // The copy does the whole run, with its own bounds on every wait.
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD status = 1;
    if (!GetExitCodeProcess(info.hProcess, &status))
      status = 1;
    CloseHandle(info.hProcess);
    return static_cast<long>(status);
  }
};

} // namespace

ElevationSystem &system_elevation() {
  static WindowsElevation elevation;
  return elevation;
}
