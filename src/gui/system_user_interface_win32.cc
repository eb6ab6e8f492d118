#include "gui/system_user_interface_win32.h"

#include "frame/log.h"
#include "frame/program_module_win32.h"
#include "frame/utf8.h"
#include "gui/package_notice.h"

namespace {

const int kUserBox = 527;
const int kPasswordBox = 528;
// The most of each box that is read.
const int kLongestEntry = 4000;

int message_box(HWND owner, const std::string &text, const char *caption, unsigned type) {
  std::wstring wide_text, wide_caption;
  if (utf8_to_wide(text, wide_text) && utf8_to_wide(caption, wide_caption))
    return MessageBoxW(owner, wide_text.c_str(), wide_caption.c_str(), type);
  // Bytes that are not UTF-8 are still shown, as the system's code page reads them.
  return MessageBoxA(owner, text.c_str(), caption, type);
}

struct Login {
  std::optional<std::string> *user;
  std::optional<std::string> *password;
  // Filling the boxes is no edit.
  bool filling = false;
};

void set_text(HWND dialog, int control, const std::optional<std::string> &text) {
  std::wstring wide;
  if (!text || !utf8_to_wide(*text, wide))
    wide.clear();
  SetDlgItemTextW(dialog, control, wide.c_str());
}

// An empty box gives none.
std::optional<std::string> read_box(HWND dialog, int control) {
  wchar_t text[kLongestEntry + 1] = L"";
  const UINT length = GetDlgItemTextW(dialog, control, text, kLongestEntry + 1);
  if (length == 0)
    return std::nullopt;
  return wide_to_utf8(std::wstring(text, length));
}

void enable_ok(HWND dialog) { EnableWindow(GetDlgItem(dialog, IDOK), read_box(dialog, kUserBox).has_value()); }

INT_PTR CALLBACK login_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    Login &login = *reinterpret_cast<Login *>(lparam);
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    login.filling = true;
    set_text(dialog, kUserBox, *login.user);
    set_text(dialog, kPasswordBox, *login.password);
    login.filling = false;
    enable_ok(dialog);
    return TRUE;
  }
  Login *login = reinterpret_cast<Login *>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message != WM_COMMAND || !login)
    return FALSE;
  switch (LOWORD(wparam)) {
  case kUserBox:
  case kPasswordBox:
    if (HIWORD(wparam) == EN_CHANGE && !login->filling)
      enable_ok(dialog);
    return TRUE;
  case IDOK: {
    // Enter reaches here even while OK is disabled.
    std::optional<std::string> user = read_box(dialog, kUserBox);
    if (!user)
      return TRUE;
    *login->user = user;
    *login->password = read_box(dialog, kPasswordBox).value_or(std::string());
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  case IDCANCEL:
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  default:
    return FALSE;
  }
}

} // namespace

int SystemUserInterface::show_box(const std::string &text, const char *caption, unsigned type) {
  return message_box(default_box_owner(), text, caption, type);
}

bool SystemUserInterface::ask_login(int dialog, std::optional<std::string> &user,
                                    std::optional<std::string> &password) {
  Login login{&user, &password};
  HINSTANCE instance = program_module();
  const INT_PTR answer =
      DialogBoxParamW(instance, MAKEINTRESOURCEW(dialog), nullptr, login_procedure, reinterpret_cast<LPARAM>(&login));
  if (answer == IDOK)
    return true;
  if (answer == IDCANCEL)
    Log(LogLevel::Plain) << "Login dialog " << dialog << " cancelled" << end_log;
  else
    Log(LogLevel::Plain) << "Login dialog " << dialog << " could not be shown (error " << GetLastError() << ")"
                         << end_log;
  LogSingleton::GetInstance().exit(1);
}

void SystemUserInterface::package_notice(const std::string &id, const std::string &text) {
  // The notice stands on its own, above every window.
  show_package_notice(id, text, [](const std::string &notice, const char *caption, unsigned type) {
    return message_box(nullptr, notice, caption, type);
  });
}

SystemUserInterface &system_user_interface() {
  static SystemUserInterface ui;
  return ui;
}
