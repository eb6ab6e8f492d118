#include <windows.h>

#include <cstdio>

#include "frame/messages.h"
#include "frame/state.h"
#include "frame/system.h"

void system_debug_output(const char *text) { OutputDebugStringA(text); }

void system_end_process(int status) {
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(status));
}

bool system_load_string(unsigned number, std::string &text) {
  char buffer[1000];
  int length = LoadStringA(hinstance ? hinstance : GetModuleHandleA(nullptr), number, buffer, sizeof buffer);
  if (length <= 0)
    return false;
  text.assign(buffer, static_cast<size_t>(length));
  return true;
}

namespace {

class MessageBoxPresenter : public BoxPresenter {
public:
  int show(HWND owner, const std::string &text, const char *caption, unsigned type) override {
    return MessageBoxA(owner, text.c_str(), caption, type);
  }
};

} // namespace

BoxPresenter &system_box_presenter() {
  static MessageBoxPresenter presenter;
  return presenter;
}
