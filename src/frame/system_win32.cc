#include <windows.h>

#include <cstdio>

#include "frame/messages.h"
#include "frame/state.h"
#include "frame/system.h"
#include "frame/utf8.h"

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

std::string system_error_text(unsigned long code) {
  if (code == 0)
    code = GetLastError();
  wchar_t *text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
  std::string message = text ? wide_to_utf8(text) : "error " + std::to_string(code);
  LocalFree(text);
  // The system ends its texts with a line end, which would break the log line they go into.
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' '))
    message.pop_back();
  return message;
}

namespace {

class MessageBoxPresenter : public BoxPresenter {
public:
  int show(HWND owner, const std::string &text, const char *caption, unsigned type) override {
    std::wstring wide_text, wide_caption;
    if (utf8_to_wide(text, wide_text) && utf8_to_wide(caption, wide_caption))
      return MessageBoxW(owner, wide_text.c_str(), wide_caption.c_str(), type);
    // Bytes that are not UTF-8 are still shown, as the system's code page reads them.
    return MessageBoxA(owner, text.c_str(), caption, type);
  }
};

} // namespace

BoxPresenter &system_box_presenter() {
  static MessageBoxPresenter presenter;
  return presenter;
}
