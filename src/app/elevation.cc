#include "app/elevation.h"

#include "frame/log.h"
#include "frame/message_ids.h"
#include "frame/run_outcome.h"

bool needs_elevation(ElevationSystem &system, bool no_admin) {
  return system.windows_major_version() > 5 && !no_admin && !system.is_administrator();
}

int hand_over_to_elevated_copy(ElevationSystem &system, const std::string &arguments, LogFile &log,
                               RunOutcome &outcome) {
  Log(LogLevel::Plain) << "Attempting to elevate to Administrator" << end_log;
  std::string path;
  unsigned long error = 0;
  if (!system.program_path(path, error)) {
    Log(LogLevel::Plain) << "GetModuleFileName() failed: " << error << end_log;
    return 1;
  }
  const std::string parameters = arguments + " -B";
  // Logs that cannot be written end the run here, before anything is handed over.
  if (!log.flush_logs())
    return 1;
  log.clear_log_files();
  const long status = system.launch_elevated_and_wait(path, parameters, error);
  if (status < 0) {
    // The log files are the copy's now; this line reaches the console only.
    Log(LogLevel::Plain) << "The elevated copy could not be started (error " << error << "); nothing was done"
                         << end_log;
    return 1;
  }
  outcome.closing_message = msg::elevated_hand_over;
  Log(LogLevel::Plain) << "The elevated copy ended with status " << status << end_log;
  return static_cast<int>(status);
}
