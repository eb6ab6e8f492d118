// Next on the dependency confirmation page.
#pragma once

#include "frame/win32_types.h"

// With the box checked the missing packages are selected. Without it the user is warned: No keeps
// the page (false); Yes goes on without them and leaves a note in the log.
bool accept_missing_dependencies(HWND owner, bool select_checked);
