// What the last page writes when the wizard finishes: two icon files and the start batch file in
// the root, and a terminal shortcut in the start menu and on the desktop. The decisions here are
// portable; the Windows side is desktop_setup_win32.h.
#pragma once

#include <cstdint>
#include <string>

// "Zelvan64 Terminal" for the 64-bit environment, else "Zelvan Terminal".
std::string shortcut_title(bool is_64bit);

// The terminal's arguments: its icon, and "-" for a login shell.
extern const char *const kTerminalArguments;

// The start-menu shortcuts live in this folder below the programs folder.
extern const char *const kStartMenuFolder;

// The two icon files as root paths, and the names of the resources they are written from.
extern const char *const kRootIcon;          // "/Zelvan.ico"
extern const char *const kRootIconResource;  // "ZELVAN.ICON"
extern const char *const kTerminalIcon;      // "/Zelvan-Terminal.ico"
extern const char *const kTerminalIconResource;
extern const char *const kStartBatch;        // "/Zelvan.bat"
extern const char *const kTerminalProgram;   // "/bin/mintty"

// A Windows path with "\" separators: "/" becomes "\", a run of separators becomes one (except
// the two that open a UNC path), and a trailing one goes unless it makes a drive's root ("C:\").
std::string windows_path(const std::string &path);
// dir + "\" + name, with dir cleaned as above and no separator doubled ("C:\" + "bin" = "C:\bin").
std::string windows_path_in(const std::string &dir, const std::string &name);

// The shortcut file for a title in a folder: folder\title.lnk.
std::string shortcut_file(const std::string &folder, const std::string &title);

// An icon file already there is kept when it is larger than this; smaller ones (or none) are
// written from the program's own icon.
const uint64_t kKeptIconSize = 7022;
inline bool icon_file_kept(uint64_t existing_size) { return existing_size > kKeptIconSize; }
