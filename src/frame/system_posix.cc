#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/string_table.h"
#include "frame/system.h"

// The native build has no debugger channel of its own.
void system_debug_output(const char *) {}

bool system_under_wine() { return false; }

void system_end_process(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

bool system_load_string(unsigned number, std::string &text) {
  const char *found = string_table_text(number);
  if (!found)
    return false;
  text = found;
  return true;
}

std::string system_error_text(unsigned long code) {
  return std::strerror(code ? static_cast<int>(code) : errno);
}
