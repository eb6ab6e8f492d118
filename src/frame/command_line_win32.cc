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

std::string command_line_tail() {
  const std::wstring line = GetCommandLineW();
  size_t at = 0;
  // The program's name ends at the closing quote when it starts with one, else at a blank.
  if (!line.empty() && line[0] == L'"') {
    const size_t close = line.find(L'"', 1);
    at = close == std::wstring::npos ? line.size() : close + 1;
  } else {
    while (at < line.size() && line[at] != L' ' && line[at] != L'\t')
      ++at;
  }
  while (at < line.size() && (line[at] == L' ' || line[at] == L'\t'))
    ++at;
  return wide_to_utf8(line.substr(at));
}
