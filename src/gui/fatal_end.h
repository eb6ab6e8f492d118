// The end of a run over a fatal error, which only the front end decides: the box, then the exit
// with status 1 after the log files are written.
#pragma once

#include <exception>

// Shows the system's text for code (0: the calling thread's last error) under the caption, then
// ends the run.
[[noreturn]] void system_error_exit(const char *caption, unsigned long code);

// Reports an exception that nothing caught as a fatal error naming the thread, then ends the run;
// the catalogue scanner's fatal error instead only goes to standard error and ends the process
// with status 2.
[[noreturn]] void report_uncaught_exception(const char *thread, const std::exception &e);
