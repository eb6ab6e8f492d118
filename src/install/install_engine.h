// The install worker's body: everything one run changes on the disk, in this order: the standard
// directories, the digest checks of the package files, the pre-remove scripts, the removals, the
// binary and then the source packages' extraction, the closing message. The installed database is
// written after every removal and every installed package, so a run that ends early at any point
// leaves a database that matches the disk.
#pragma once

#include "frame/win32_types.h"

class Progress;

// owner is the window all boxes and dialogs of the run belong to.
void run_install(HWND owner, Progress &progress);
