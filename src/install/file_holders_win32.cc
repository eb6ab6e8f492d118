#include "install/file_holders.h"

#include <windows.h>

#include "install/process_list_win32.h"
#include "io/long_path.h"

std::vector<unsigned long> processes_holding(const std::wstring &long_form) {
  const std::vector<DWORD> processes = processes_with_module(long_form);
  return std::vector<unsigned long>(processes.begin(), processes.end());
}

std::string holder_name(unsigned long pid) { return process_name(pid); }

void stop_holder(unsigned long pid, int strength, const std::wstring &long_form, const CommandWait &wait) {
  stop_process(pid, strength, long_form, wait);
}

void wait_until_released(const std::wstring &long_form) {
  for (int i = 0; i < 15; ++i) {
    if (processes_with_module(long_form).empty())
      return;
    Sleep(1000);
  }
}

bool schedule_move_at_reboot(const std::string &source, const std::string &target, bool is_64bit,
                             unsigned long &error) {
  const std::wstring source_wide = long_path(source);
  const std::wstring target_wide = long_path(target);
  if (!MoveFileExW(source_wide.c_str(), target_wide.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING)) {
    error = GetLastError();
    return false;
  }
  HKEY key;
  const REGSAM view = is_64bit ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0,
                    KEY_ALL_ACCESS | view, &key) == ERROR_SUCCESS) {
    const DWORD allow = 1;
    RegSetValueExW(key, L"AllowProtectedRenames", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&allow), sizeof allow);
    RegCloseKey(key);
  }
  return true;
}
