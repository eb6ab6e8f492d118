// Process-wide state set up at start-up and read throughout the program.
#pragma once

#include <string>

extern std::string local_dir;  // local package directory
extern bool is_64bit;          // architecture installed
