// Process-wide state set up at start-up and read throughout the program.
#pragma once

#include <string>

#include "frame/win32_types.h"

extern std::string local_dir;  // local package directory
extern int unattended_mode;    // 0 attended, 1 unattended, 2 chooser only
extern bool is_64bit;          // architecture installed
