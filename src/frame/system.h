// The operating-system services the portable frame needs, implemented once for Windows
// (system_win32.cc) and once for the native test build (system_posix.cc).
#pragma once

#include <string>

// Text for a debugger attached to the process.
void system_debug_output(const char *text);

// Whether the program runs under Wine, whose server serializes every file operation.
bool system_under_wine();

// Ends the process with the status, after flushing the C runtime's streams.
[[noreturn]] void system_end_process(int status);

// Loads a text of the program's string table by number.
bool system_load_string(unsigned number, std::string &text);

// The system's text for an error code, without a line end; code 0 means the calling thread's last
// error. On Windows these are the system's error codes, not the C library's error numbers.
std::string system_error_text(unsigned long code);
