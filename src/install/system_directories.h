// The system's own directories, as native paths: the Windows directory and the system directory
// (system_directories_win32.cc). The native build has neither: both are empty there
// (system_directories_posix.cc).
#pragma once

#include <string>

std::string windows_directory();
std::string system_directory();
