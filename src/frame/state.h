// Process-wide state set up at start-up and read throughout the program.
#pragma once

#include <string>

extern bool is_64bit;          // architecture installed
