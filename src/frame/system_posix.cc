#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/messages.h"
#include "frame/string_table.h"
#include "frame/system.h"

// The native build has no debugger channel of its own.
void system_debug_output(const char *) {}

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

namespace {

// Without a window system a box can only be written out; it answers as if dismissed.
class StderrBoxPresenter : public BoxPresenter {
public:
  int show(HWND, const std::string &text, const char *caption, unsigned) override {
    std::fprintf(stderr, "[%s] %s\n", caption, text.c_str());
    return IDCANCEL;
  }
};

} // namespace

BoxPresenter &system_box_presenter() {
  static StderrBoxPresenter presenter;
  return presenter;
}
