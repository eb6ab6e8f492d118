// The figures one install run keeps: what it counted, and the closing message they lead to.
#pragma once

#include <cstdint>

#include "frame/run_outcome.h"

struct InstallRun {
  // Errors counted in this run; any of them makes the run end "Installation incomplete".
  int error_count = 0;
  // Archive members processed, extracted or not.
  int installed_file_count = 0;
  int uninstalled_package_count = 0;
  // File sizes of the package files queued for installation, and of those extracted so far.
  int64_t total_bytes = 0;
  int64_t total_bytes_done = 0;
  // File size of the package file being extracted.
  int64_t package_bytes = 0;
  // In-use files are replaced at the next reboot.
  bool reboot_scheduled = false;
  // The run ends with status 1, nothing more done: the person chose to end it after an
  // installation error, the root could not be recorded, or the installed database could not be
  // written (their fatal boxes shown).
  bool ended = false;
};

// The string-table number of the closing message: 117 when errors were counted or current is
// already 117 (in every mode, whether or not anything was extracted or a replacement at reboot was
// scheduled), else 118 when a replacement at reboot was scheduled, else in an attended run 107
// after extracting, 112 after removals only and 106 when nothing happened; an unattended run
// without errors keeps current.
int closing_message(const InstallRun &run, bool reboot_scheduled, int unattended_mode, int current);

// The run's outcome after the install: the closing message above and whether a reboot is needed.
// A failed run that also scheduled replacements says so in the log.
RunOutcome outcome_after_install(const InstallRun &run, int unattended_mode, const RunOutcome &before);
