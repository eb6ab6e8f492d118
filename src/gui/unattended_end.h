// The end of an unattended run at a page that cannot go on by itself.
#pragma once

#include <string>

struct RunOutcome;

// Logs why, sets the run's closing message "Installation incomplete" and ends the run with
// status 1.
[[noreturn]] void end_unattended_run(RunOutcome &outcome, const std::string &why);
