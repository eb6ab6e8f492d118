// The running processes that hold a file as a module, their names for the in-use dialog, and
// stopping them with increasing force. The installer's own process is never among them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct CommandWait;

// Every process of the system, in the system's order; empty when the system cannot list them.
std::vector<DWORD> list_processes();

// Whether the process has a module of that path loaded. The path is a wide native path, with or
// without "\\?\"; letter case does not matter.
bool process_has_module(DWORD pid, const std::wstring &module_path);

// The processes of list_processes that have the module loaded, in that order, without this one.
std::vector<DWORD> processes_with_module(const std::wstring &module_path);

// "<full path of the main executable> (pid N)"; the path part is empty when it cannot be read.
std::string process_name(DWORD pid);

// Stops the process with increasing force: strength 0 sends the environment's TERM signal,
// 1 its KILL signal (both through "/bin/kill.exe" under the root), 2 and more terminate it through
// the system, and only while it still has the module loaded, so that a process that ended and
// whose id was reused is left alone. This process is never stopped. The signals' program is waited
// for within the bounds of wait.
void stop_process(DWORD pid, int strength, const std::wstring &module_path, const CommandWait &wait);
