// The native build: a file is never held by another process, and there is no replacement at
// reboot.
#include "install/file_holders.h"

#include <cerrno>

std::vector<unsigned long> processes_holding(const std::wstring &) { return {}; }

std::string holder_name(unsigned long pid) { return " (pid " + std::to_string(pid) + ")"; }

void stop_holder(unsigned long, int, const std::wstring &, const CommandWait &) {}

void wait_until_released(const std::wstring &) {}

bool schedule_move_at_reboot(const std::string &, const std::string &, bool, unsigned long &error) {
  error = ENOSYS;
  return false;
}
