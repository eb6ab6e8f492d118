// The module that holds the program's resources (strings, dialogs, icons, bitmaps): the
// executable itself, since everything is linked into it statically. Asked of the system where it
// is needed, so no start-up step has to record it first.
#pragma once

#include <windows.h>

inline HINSTANCE program_module() { return GetModuleHandleW(nullptr); }
