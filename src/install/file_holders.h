// What the system can do about a file that other processes hold: name the processes, stop them
// and wait until they let go, and replace the file at the next reboot. Windows does all of it
// (file_holders_win32.cc); natively no file is ever held by another process and nothing is
// replaced at reboot (file_holders_posix.cc).
#pragma once

#include <string>
#include <vector>

struct CommandWait;

// The processes holding the file (its long form) as a module, without this one.
std::vector<unsigned long> processes_holding(const std::wstring &long_form);

// "<full path of the main executable> (pid N)".
std::string holder_name(unsigned long pid);

// Stops the process with increasing force (strength 0, 1, then 2 and more), only while it still
// holds the file; a program that sends the signals is waited for within wait.
void stop_holder(unsigned long pid, int strength, const std::wstring &long_form, const CommandWait &wait);

// Waits, for a bounded time, until no process holds the file.
void wait_until_released(const std::wstring &long_form);

// Asks the system to move source over target (native paths) at the next reboot, in the registry's
// view of the architecture installed. False with the system's error code in error when it refused.
bool schedule_move_at_reboot(const std::string &source, const std::string &target, bool is_64bit,
                             unsigned long &error);
