// The shell's folder browser, as the directory pages use it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

struct FolderBrowser {
  std::string title;
  UINT flags = 0;     // BIF_* flags
  std::string start;  // selected when the browser opens, unless empty
  // With BIF_VALIDATE: a typed name that does not exist is made into this path (the last folder
  // selected and the name, or the name alone when it is absolute); true when it was created.
  std::function<bool(const std::string &path)> create_typed;
};

// The folder chosen, or empty when the browser was cancelled.
std::string browse_for_folder(HWND owner, const FolderBrowser &browser);
