// How the installer waits for a script or program it started: for at most a time limit (the
// setting "script-timeout" in setup.rc, in seconds; 30 minutes when unset), saying so in the log
// every minute, and no longer once the run is cancelled. A command that outlasts either is ended.
#pragma once

#include <chrono>
#include <string>

class SettingsStore;

struct CommandWait {
  std::chrono::milliseconds limit{std::chrono::minutes(30)};
  std::chrono::milliseconds report_every{std::chrono::minutes(1)};
  // Asked while waiting: true ends the command at once.
  bool (*cancelled)() = nullptr;
};

// The wait of a run's commands before the settings are read: 30 minutes, reported every minute,
// and no longer than until the run is cancelled.
CommandWait run_command_wait();

// Takes the limit from the setting "script-timeout" into wait when it is there; a value that is
// not a whole number of seconds above 0 is logged and the limit stays as it is.
void load_command_wait(const SettingsStore &store, CommandWait &wait);

// "1 second", "30 minutes", "1500 milliseconds": the largest whole unit.
std::string duration_text(std::chrono::milliseconds duration);

// Follows one wait: asked after each stretch of it with the time waited so far.
class CommandWaitWatch {
public:
  explicit CommandWaitWatch(const CommandWait &wait) : wait_(wait), next_report_(wait.report_every) {}

  struct Step {
    // A line to log now, that the command still runs; empty for none.
    std::string report;
    // Why the command is to be ended now; empty while it may go on.
    std::string end_reason;
  };
  Step after(std::chrono::milliseconds waited);

private:
  const CommandWait &wait_;
  std::chrono::milliseconds next_report_;
};
