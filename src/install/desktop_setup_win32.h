// Finishing a run that installed: the icon files and the start batch file in the root, and the
// terminal shortcuts the last page's boxes chose.
#pragma once

#include "install/desktop_setup.h"
#include "install/shortcuts_win32.h"

// The shortcut files the boxes stand for, of all users when all_users (empty when the system names
// no such folder), titled for the architecture installed.
std::string start_menu_shortcut(bool all_users, bool is_64bit);
std::string desktop_shortcut(bool all_users, bool is_64bit);

// The start batch file's text for the root (a Windows path), with its short name from the system.
bool start_batch_for_root(const std::string &root, std::string &text);

// Writes both icon files and the batch file unless it is there, then makes the chosen shortcuts of
// all users (when all_users) or of the current user. link: the wizard run's shell-link object, or
// nullptr to make one here; icons: the module whose resources hold the icon files, the program's
// own; the shortcuts' title names the architecture installed. Failures are logged; false only when
// that module holds no icon to write (its fatal box has been shown): the run then ends with status 1.
bool desktop_setup(bool start_menu, bool desktop, bool all_users, IShellLinkW *link, HMODULE icons, bool is_64bit);
