#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "frame/log.h"
#include "frame/messages.h"
#include "frame/utf8.h"
#include "io/long_path.h"
#include "io/mount_system.h"

namespace {

const size_t kRootBuffer = 260;
const DWORD kMountFileChunk = 4096;

std::string setup_key_name() {
  char name[64];
  std::snprintf(name, sizeof name, "Software\\%s\\%s", "Zelvan", "setup");
  return name;
}

LONG open_setup_key(HKEY hive, bool is_64bit, HKEY &key) {
  wchar_t key_class[] = L"Zelvan";
  std::wstring name;
  utf8_to_wide(setup_key_name(), name);
  return RegCreateKeyExW(hive, name.c_str(), 0, key_class, REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS | (is_64bit ? KEY_WOW64_64KEY : KEY_WOW64_32KEY), nullptr, &key, nullptr);
}

bool read_root_from(HKEY hive, bool is_64bit, std::string &root) {
  HKEY key;
  if (open_setup_key(hive, is_64bit, key) != ERROR_SUCCESS)
    return false;
  // The wide value, so that a root outside the system's code page reads back as it was stored.
  wchar_t buffer[kRootBuffer];
  DWORD size = sizeof buffer, type = 0;
  LONG status = RegQueryValueExW(key, L"rootdir", nullptr, &type, reinterpret_cast<BYTE *>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ)
    return false;
  // The stored text need not end in a zero.
  root = wide_to_utf8(std::wstring(buffer, wcsnlen(buffer, size / sizeof(wchar_t))));
  // An empty entry names no directory; the next hive or the default root is better than none.
  return !root.empty();
}

} // namespace

bool mount_system_registry_root(std::string &root, int &hive_install_for, bool is_64bit) {
  if (read_root_from(HKEY_LOCAL_MACHINE, is_64bit, root)) {
    hive_install_for = 525;
    return true;
  }
  if (read_root_from(HKEY_CURRENT_USER, is_64bit, root)) {
    hive_install_for = 526;
    return true;
  }
  return false;
}

std::string mount_system_windows_drive() {
  char directory[MAX_PATH];
  UINT length = GetWindowsDirectoryA(directory, sizeof directory);
  if (length < 2 || length >= sizeof directory)
    return "C:";
  return std::string(directory, 2);
}

bool mount_system_read_mount_file(const std::string &root, const std::function<void(const char *, size_t)> &chunk) {
  std::wstring root_long = long_path(root);
  if (root_long.empty())
    return false;
  HANDLE file = CreateFileW((root_long + L"\\etc\\fstab").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  char buffer[kMountFileChunk];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    chunk(buffer, got);
  CloseHandle(file);
  return true;
}

// Membership whether or not the group is enabled: an administrator whose token holds the group
// for denying only (not yet elevated) still installs for all users by default.
bool mount_system_is_administrator() {
  HANDLE token = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
      !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
    return false;
  DWORD size = 0;
  GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  alignas(void *) unsigned char administrators[SECURITY_MAX_SID_SIZE];
  DWORD sid_size = sizeof administrators;
  bool member = false;
  if (size > 0 && GetTokenInformation(token, TokenGroups, buffer.data(), size, &size) &&
      CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &sid_size)) {
    const TOKEN_GROUPS *groups = reinterpret_cast<const TOKEN_GROUPS *>(buffer.data());
    for (DWORD i = 0; i < groups->GroupCount && !member; ++i)
      member = EqualSid(groups->Groups[i].Sid, administrators) != FALSE;
  }
  CloseHandle(token);
  return member;
}

bool mount_system_store_root(const std::string &root, int install_for, bool is_64bit, unsigned long &error) {
  HKEY key;
  LONG status = open_setup_key(install_for == 526 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, is_64bit, key);
  if (status == ERROR_SUCCESS) {
    std::wstring wide;
    status = utf8_to_wide(root, wide)
                 ? RegSetValueExW(key, L"rootdir", 0, REG_SZ, reinterpret_cast<const BYTE *>(wide.c_str()),
                                  static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)))
                 : ERROR_NO_UNICODE_TRANSLATION;
    RegCloseKey(key);
  }
  error = static_cast<unsigned long>(status);
  return status == ERROR_SUCCESS;
}
