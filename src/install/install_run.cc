#include "install/install_run.h"

#include "frame/log.h"
#include "frame/message_ids.h"

int closing_message(const InstallRun &run, bool reboot_scheduled, int unattended_mode, int current) {
  // A failure outweighs the reboot it may have scheduled: the run is incomplete either way, and
  // so is a run found incomplete before the install (a request it could not carry out).
  if (run.error_count > 0 || current == msg::installation_incomplete)
    return msg::installation_incomplete;
  if (reboot_scheduled)
    return msg::reboot_required;
  if (unattended_mode != 0)
    return current;
  if (run.installed_file_count > 0)
    return msg::installation_complete;
  return run.uninstalled_package_count > 0 ? msg::uninstalls_complete : msg::nothing_needed;
}

RunOutcome outcome_after_install(const InstallRun &run, int unattended_mode, const RunOutcome &before) {
  RunOutcome after;
  after.reboot_needed = run.reboot_scheduled;
  after.closing_message = closing_message(run, run.reboot_scheduled, unattended_mode, before.closing_message);
  if (after.closing_message == msg::installation_incomplete && after.reboot_needed)
    Log(LogLevel::Plain) << "Files that were in use will also be replaced at the next reboot" << end_log;
  return after;
}
