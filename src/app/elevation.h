// Handing the run over to an elevated copy of the program, which does the work while this process
// waits for it and ends with its status.
#pragma once

#include <string>

class LogFile;
struct RunOutcome;

// What the hand-over needs from the system; the tests give their own.
class ElevationSystem {
public:
  virtual ~ElevationSystem() = default;
  virtual unsigned windows_major_version() = 0;
  virtual bool is_administrator() = 0;
  // False (with the system's error number) when the program's own path cannot be had.
  virtual bool program_path(std::string &path, unsigned long &error) = 0;
  // Starts path with the parameters elevated and waits for it: its exit status, or -1 (with the
  // system's error number) when the start was refused or failed.
  virtual long launch_elevated_and_wait(const std::string &path, const std::string &parameters,
                                        unsigned long &error) = 0;
};

ElevationSystem &system_elevation();

// Only an administrator may install for all users, so on Windows Vista and later a
// non-administrator hands the run over unless --no-admin says otherwise.
bool needs_elevation(ElevationSystem &system, bool no_admin);

// Starts the elevated copy with the command line's arguments and " -B" (so that it does not hand
// over again), after writing this process's log files and clearing them (the copy writes its own).
// Returns the status this process ends with: the copy's, or 1 when it could not be started or
// this process's log files could not be written. Once the copy has run, this process closes with
// message 139.
int hand_over_to_elevated_copy(ElevationSystem &system, const std::string &arguments, LogFile &log,
                               RunOutcome &outcome);
