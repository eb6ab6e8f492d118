#include "install/install_run.h"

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
