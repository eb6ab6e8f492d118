#include <windows.h>

#include <cstdio>

#include "frame/program_module_win32.h"
#include "frame/system.h"
#include "frame/utf8.h"

void system_debug_output(const char *text) { OutputDebugStringA(text); }

bool system_under_wine() {
  // Wine's own export; no Windows has it.
  static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

void system_end_process(int status) {
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(status));
}

bool system_load_string(unsigned number, std::string &text) {
  char buffer[1000];
  int length = LoadStringA(program_module(), number, buffer, sizeof buffer);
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
