// Starts a command line as a hidden process in the install root, waits for it and copies what it
// wrote to standard output and standard error into the log.
#pragma once

#include <cstdint>
#include <string>

// The process's exit code (0 to 4294967295), or, when no process could be started (a command line
// of 4096 characters or more included), minus the system's error number, so that the two never
// meet.
int64_t run_hidden_command(const std::string &command_line);
