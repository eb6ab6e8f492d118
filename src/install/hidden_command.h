// Starts a command line as a hidden process in the install root, waits for it (within the bounds
// of wait) and copies what it wrote to standard output and standard error into the log.
#pragma once

#include <cstdint>
#include <string>

#include "install/command_wait.h"

struct CommandOutcome {
  // The process's exit code (0 to 4294967295), or, when no process could be started (a command
  // line of 4096 characters or more included), minus the system's error number, so that the two
  // never meet.
  int64_t code = 0;
  // Why the process was ended before it exited by itself; empty when it was not.
  std::string ended;
};

CommandOutcome run_hidden_command(const std::string &command_line, const CommandWait &wait);
