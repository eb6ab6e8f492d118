#include "install/install_run.h"

int closing_message(const InstallRun &run, bool reboot_scheduled, int unattended_mode, int current) {
  // A failure outweighs the reboot it may have scheduled: the run is incomplete either way, and
  // so is a run found incomplete before the install (a request it could not carry out).
  if (run.error_count > 0 || current == 117)
    return 117;
  if (reboot_scheduled)
    return 118;
  if (unattended_mode != 0)
    return current;
  if (run.installed_file_count > 0)
    return 107;
  return run.uninstalled_package_count > 0 ? 112 : 106;
}
