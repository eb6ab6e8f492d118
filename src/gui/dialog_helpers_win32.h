// Small helpers on a dialog's controls, and the exit for a system error.
#pragma once

#include <windows.h>

#include <string>

// A window's or control's text from UTF-8 (bytes that are not UTF-8 go in as the code page reads them).
void set_window_text(HWND window, const std::string &text);
// A control's text in UTF-8 (at most 4000 characters; empty when it has none).
std::string control_text(HWND dialog, int control);
void set_control_text(HWND dialog, int control, const std::string &text);
int control_int(HWND dialog, int control);
void set_control_int(HWND dialog, int control, int value);
// The first checked button of a 0-terminated list, else 0.
int checked_radio(HWND dialog, const int *buttons);
// Checks number and clears the other buttons of the list.
void check_radio(HWND dialog, const int *buttons, int number);
