#include "gui/dialog_helpers_win32.h"

#include "frame/utf8.h"

std::string control_text(HWND dialog, int control) {
  wchar_t buffer[4000];
  UINT length = GetDlgItemTextW(dialog, control, buffer, 4000);
  return wide_to_utf8(std::wstring(buffer, length));
}

void set_window_text(HWND window, const std::string &text) {
  std::wstring wide;
  if (utf8_to_wide(text, wide))
    SetWindowTextW(window, wide.c_str());
  else
    SetWindowTextA(window, text.c_str());
}

void set_control_text(HWND dialog, int control, const std::string &text) {
  set_window_text(GetDlgItem(dialog, control), text);
}

int control_int(HWND dialog, int control) { return static_cast<int>(GetDlgItemInt(dialog, control, nullptr, TRUE)); }

void set_control_int(HWND dialog, int control, int value) { SetDlgItemInt(dialog, control, value, TRUE); }

int checked_radio(HWND dialog, const int *buttons) {
  for (; *buttons; ++buttons)
    if (IsDlgButtonChecked(dialog, *buttons) == BST_CHECKED)
      return *buttons;
  return 0;
}

void check_radio(HWND dialog, const int *buttons, int number) {
  for (; *buttons; ++buttons)
    CheckDlgButton(dialog, *buttons, *buttons == number ? BST_CHECKED : BST_UNCHECKED);
}

