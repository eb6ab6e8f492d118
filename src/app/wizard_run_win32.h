// The wizard run: the settings and their holders, the workers' bodies, common controls and COM,
// the twelve pages in one property sheet, and the teardown that saves the settings.
#pragma once

struct RunContext;

// Returns when the wizard has ended (finished or cancelled); "setup.rc" has been written.
void run_wizard(RunContext &context);
