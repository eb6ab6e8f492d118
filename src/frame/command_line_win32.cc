#include "frame/command_line_win32.h"

#include <windows.h>
#include <shellapi.h>

#include "frame/utf8.h"

// Names reach the program in UTF-8, whatever the system's code page.
std::vector<std::string> command_line_arguments() {
  int count = 0;
  wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; wide && i < count; ++i)
    arguments.push_back(wide_to_utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}
