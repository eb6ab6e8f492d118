// The walk's entries from the system's find records. Windows only.
#pragma once

#include <windows.h>

#include "io/dirwalk.h"

// The record in single-byte form, its name converted to UTF-8 whole.
FindEntry find_entry(const WIN32_FIND_DATAW &found);
