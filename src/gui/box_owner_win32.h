// The window that the program's boxes and dialogs belong to (the wizard while it runs), so that
// a worker's box never opens behind it.
#pragma once

#include <windows.h>

// nullptr for none.
void set_default_box_owner(HWND owner);
HWND default_box_owner();
