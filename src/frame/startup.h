// The portable steps of start-up; the entry itself is in app/main_win32.cc.
#pragma once

#include <string>

class LogFile;
struct RunOutcome;

// An empty value or one containing "64" selects 64-bit; "32" or "x86" select 32-bit.
// Returns false for anything else.
bool select_architecture(const std::string &arch, bool &is_64bit);

// The text of the warning for an --arch value that selects nothing.
std::string invalid_architecture_text(const std::string &arch);

int initial_unattended_mode(bool package_manager, bool quiet);

// dir + "\" + name, without doubling a separator that dir already ends in.
std::string path_in_directory(const std::string &dir, const std::string &name);

// The two log files of a run, kept in the starting directory until the root is known.
void register_starting_log_files(LogFile &log, const std::string &dir);

// The process's exit code at the end of a run: 1 when the closing message says it is incomplete
// (117 "Installation incomplete", 116 "Download Incomplete"), else 118 when a reboot is needed,
// else 0. A failure counts for more than the reboot it may have scheduled.
int exit_status(const RunOutcome &outcome);

// Logs the option table. The entry stays open and is closed by the exit's closing line.
void log_usage();
