// The login dialogs 206 (proxy), 207 (server) and 208 (FTP): one procedure serves all three, on
// the credential pair of its kind.
#include <windows.h>

#include <optional>
#include <string>

#include "frame/log.h"
#include "frame/state.h"
#include "frame/utf8.h"
#include "net/credentials.h"

namespace {

const int kUserBox = 527;
const int kPasswordBox = 528;
// The most of each box that is read.
const int kLongestEntry = 4000;

struct Login {
  Credentials *credentials;
  // Filling the boxes is no edit.
  bool filling = false;
};

// An absent text, or one that utf8_to_wide rejects, empties the box; clearing wide keeps a
// half-converted string from being shown.
void set_text(HWND dialog, int control, const std::optional<std::string> &text) {
  std::wstring wide;
  if (!text || !utf8_to_wide(*text, wide))
    wide.clear();
  SetDlgItemTextW(dialog, control, wide.c_str());
}

// An empty box gives none.
std::optional<std::string> read_box(HWND dialog, int control) {
  // One place more than the limit leaves room for the terminating zero, so a full 4000 characters
  // can be read and a longer entry is cut there.
  wchar_t text[kLongestEntry + 1] = L"";
  const UINT length = GetDlgItemTextW(dialog, control, text, kLongestEntry + 1);
  if (length == 0)
    return std::nullopt;
  return wide_to_utf8(std::wstring(text, length));
}

// Only the user name decides: OK stays available with an empty password box.
void enable_ok(HWND dialog) { EnableWindow(GetDlgItem(dialog, IDOK), read_box(dialog, kUserBox).has_value()); }

INT_PTR CALLBACK login_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    Login &login = *reinterpret_cast<Login *>(lparam);
    // Stored before the boxes are filled, because SetDlgItemTextW sends EN_CHANGE back into this
    // procedure before it returns, and that nested call looks for the Login here.
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    login.filling = true;
    set_text(dialog, kUserBox, login.credentials->user);
    set_text(dialog, kPasswordBox, login.credentials->password);
    login.filling = false;
    enable_ok(dialog);
    return TRUE;
  }
  // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find null here and are left to
  // the default handling.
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
    login->credentials->user = user;
    // An empty box is stored as an empty string, so after OK the password has a value even when
    // the user left it blank.
    login->credentials->password = read_box(dialog, kPasswordBox).value_or(std::string());
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  // The boxes are copied out only on OK, so the caller's credentials are unchanged here.
  case IDCANCEL:
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  default:
    return FALSE;
  }
}

class LoginDialog : public LoginPresenter {
public:
  // True after OK; Cancel ends the program with status 1.
  bool ask(int dialog, Credentials &credentials) override {
    // The dialog keeps only a pointer to this local; it stays valid because DialogBoxParamW
    // returns only after the dialog has closed.
    Login login{&credentials};
    HINSTANCE instance = hinstance ? hinstance : GetModuleHandleW(nullptr);
    // The answer is the value given to EndDialog, or 0 or -1 when no dialog could be created,
    // which matches neither test below.
    const INT_PTR answer = DialogBoxParamW(instance, MAKEINTRESOURCEW(dialog), nullptr, login_procedure,
                                           reinterpret_cast<LPARAM>(&login));
    if (answer == IDOK)
      return true;
    if (answer == IDCANCEL) {
      Log(LogLevel::Plain) << "Login dialog " << dialog << " cancelled" << end_log;
      LogSingleton::GetInstance().exit(1);
    }
    Log(LogLevel::Plain) << "Login dialog " << dialog << " could not be shown (error " << GetLastError() << ")"
                         << end_log;
    return false;
  }
};

} // namespace

LoginPresenter &system_login_presenter() {
  static LoginDialog presenter;
  return presenter;
}
