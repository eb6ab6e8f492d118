// How a run ends: the message it closes with and whether a reboot is needed. The run's context
// holds one; the front end sets it from what each step reports, and the log's closing line and
// the exit status are read from it.
#pragma once

struct RunOutcome {
  int closing_message = 0; // string-table number, 0 for none
  bool reboot_needed = false; // in-use files are replaced at the next reboot
};
