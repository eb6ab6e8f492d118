// The install worker's body: everything one run changes on the disk, in this order: the standard
// directories, the digest checks of the package files, the pre-remove scripts, the removals, the
// binary and then the source packages' extraction, the closing message. The installed database is
// written after every removal for good and every installed package; a package being replaced
// stays recorded at its old version until its new version is extracted. So a run that ends early
// at any point leaves a database from which the next run with the same options brings every
// package to the version asked for.
#pragma once

#include "install/command_wait.h"
#include "install/install_run.h"
#include "io/file_pool_threads.h"

class Progress;
class ScriptRunner;

// How a run's install works, as "setup.rc" says: the threads of the file work, and the wait on
// each script and program it starts; and whom it installs for, as the root page chose: 525 all
// users (the root recorded in the local-machine hive, Administrators the group of new files), 526
// just me (the current-user hive).
struct InstallSettings {
  unsigned file_threads = machine_file_threads();
  CommandWait command_wait = run_command_wait();
  int install_for = 525;
  // A file in use that cannot be written is replaced at the next reboot; false with -r.
  bool replace_at_reboot = true;
};

// The run's figures, from which the front end takes the closing message (outcome_after_install);
// ended when the person chose to end the run after an installation error (the installed database
// is written first), when the root could not be recorded in the registry (nothing was installed)
// or when the installed database could not be written (its fatal box shown): the front end then
// ends the run with status 1. The pre-remove scripts run through scripts,
// prepared first. is_64bit is the architecture installed, whose registry view records the root.
InstallRun run_install(Progress &progress, ScriptRunner &scripts, const InstallSettings &settings, bool is_64bit);
