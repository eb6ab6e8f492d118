// Next on the dependency confirmation page, and its unattended step.
#pragma once

struct RunOutcome;

// With the box checked the missing packages are selected for a run of install_source. Without it
// the user is warned: No keeps the page (false); Yes goes on without them and leaves a note in the
// log.
bool accept_missing_dependencies(bool select_checked, int install_source);

// An unattended run selects every missing package; a requirement left without a version to select
// leaves the run incomplete (outcome's closing message 117), and it goes on with the rest.
void select_missing_dependencies_unattended(RunOutcome &outcome, int install_source);
