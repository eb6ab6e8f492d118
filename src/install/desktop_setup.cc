#include "install/desktop_setup.h"

const char *const kTerminalArguments = "-i /Zelvan-Terminal.ico -";
const char *const kStartMenuFolder = "Zelvan";
const char *const kRootIcon = "/Zelvan.ico";
const char *const kRootIconResource = "ZELVAN.ICON";
const char *const kTerminalIcon = "/Zelvan-Terminal.ico";
const char *const kTerminalIconResource = "ZELVAN-TERMINAL.ICON";
const char *const kStartBatch = "/Zelvan.bat";
const char *const kTerminalProgram = "/bin/mintty";

std::string shortcut_title(bool is_64bit) { return is_64bit ? "Zelvan64 Terminal" : "Zelvan Terminal"; }

std::string windows_path(const std::string &path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '/')
      c = '\\';
    // The first two may both be separators: "\\server\share".
    if (c == '\\' && out.size() > 1 && out.back() == '\\')
      continue;
    out.push_back(c);
  }
  while (out.size() > 1 && out.back() == '\\' && !(out.size() == 3 && out[1] == ':') &&
         !(out.size() == 2 && out[0] == '\\'))
    out.pop_back();
  return out;
}

std::string windows_path_in(const std::string &dir, const std::string &name) {
  std::string path = windows_path(dir);
  if (!path.empty() && path.back() != '\\')
    path += '\\';
  return path + name;
}

std::string shortcut_file(const std::string &folder, const std::string &title) {
  return windows_path_in(folder, title + ".lnk");
}
