#include "gui/root_lock.h"

#include <windows.h>

#include "frame/utf8.h"

namespace {

HANDLE held = nullptr;
std::string held_name;

} // namespace

bool claim_install_root(const std::string &root) {
  const std::string name = install_root_lock_name(root);
  if (held && name == held_name)
    return true;
  std::wstring wide;
  utf8_to_wide(name, wide);
  HANDLE mutex = CreateMutexW(nullptr, TRUE, wide.c_str());
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return false;
  }
  // Without a mutex at all (no rights in the namespace) the run goes on unguarded.
  if (held)
    CloseHandle(held);
  held = mutex;
  held_name = name;
  return true;
}
