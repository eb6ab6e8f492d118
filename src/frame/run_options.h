// What one run was started with, as the entry found it; handed to the parts that read it.
#pragma once

#include <string>

struct RunOptions {
  // The current directory at start: the logs' first place, and where they stay when the root's
  // log directory cannot be made.
  std::string starting_directory;
};
