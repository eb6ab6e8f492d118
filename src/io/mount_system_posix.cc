// The native build has no registry and no Windows directory: roots come from overrides, and the
// default root is on the usual system drive.
#include "io/mount_system.h"

bool mount_system_registry_root(std::string &, int &, bool) { return false; }

std::string mount_system_windows_drive() { return "C:"; }

bool mount_system_read_mount_file(const std::string &, const std::function<void(const char *, size_t)> &) {
  return false;
}

bool mount_system_is_administrator() { return false; }

// Nothing remembers the root natively: there is nowhere to store it, and nothing to fail.
bool mount_system_store_root(const std::string &, int, bool, unsigned long &error) {
  error = 0;
  return true;
}
