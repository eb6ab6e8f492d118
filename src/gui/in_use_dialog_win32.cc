#include "gui/in_use_dialog_win32.h"

#include "gui/box_owner_win32.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/program_module_win32.h"
#include "frame/user_interface.h"
#include "frame/utf8.h"

namespace {

const int kInUseDialog = 223;
const int kHeadline = 591;
const int kProcessText = 590;
const int kInstruction = 592;
const int kStopButton = IDRETRY;
const int kContinueButton = IDCONTINUE;

const char kKillButton[] = "&Kill Processes";
const char kKillInstruction[] =
    "Select 'Kill' to kill Zelvan processes and retry, or select 'Continue' to go on anyway (you will need to reboot).";
const char kForceInstruction[] = "Select 'Kill' to forcibly kill all processes and retry, or select 'Continue' to go "
                                 "on anyway (you will need to reboot).";

struct InUseRecord {
  std::string headline;
  std::string process_text;
  int attempt;
};

void set_text(HWND dialog, int control, const std::string &text) {
  std::wstring wide;
  if (utf8_to_wide(text, wide))
    SetDlgItemTextW(dialog, control, wide.c_str());
  else
    SetDlgItemTextA(dialog, control, text.c_str());
}

INT_PTR CALLBACK in_use_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
  case WM_INITDIALOG: {
    const InUseRecord &record = *reinterpret_cast<const InUseRecord *>(lparam);
    set_text(dialog, kHeadline, record.headline);
    set_text(dialog, kProcessText, record.process_text);
    // The first attempt keeps the template's "Stop" texts.
    if (record.attempt != 0) {
      set_text(dialog, kStopButton, kKillButton);
      set_text(dialog, kInstruction, record.attempt == 1 ? kKillInstruction : kForceInstruction);
    }
    return TRUE;
  }
  case WM_COMMAND:
    // Only the two buttons end the dialog; Escape and closing it do not.
    if (HIWORD(wparam) == BN_CLICKED && (LOWORD(wparam) == kStopButton || LOWORD(wparam) == kContinueButton)) {
      EndDialog(dialog, LOWORD(wparam));
      return TRUE;
    }
    return FALSE;
  default:
    return FALSE;
  }
}

const char *button_name(int answer, int attempt) {
  if (answer == kContinueButton)
    return "Continue";
  return attempt == 0 ? "Stop Processes" : "Kill Processes";
}

thread_local HHOOK continue_hook = nullptr;
// The first top-level window made while the hook is in place: the box.
thread_local HWND continue_box = nullptr;

void remove_continue_hook() {
  if (continue_hook)
    UnhookWindowsHookEx(continue_hook);
  continue_hook = nullptr;
  continue_box = nullptr;
}

// Names the Cancel button of the box "Continue" when the box is activated.
LRESULT CALLBACK rename_cancel(int code, WPARAM wparam, LPARAM lparam) {
  const HHOOK hook = continue_hook;
  HWND window = reinterpret_cast<HWND>(wparam);
  if (code == HCBT_CREATEWND && !continue_box && !(reinterpret_cast<CBT_CREATEWNDW *>(lparam)->lpcs->style & WS_CHILD))
    continue_box = window;
  else if (code == HCBT_ACTIVATE && window == continue_box) {
    if (HWND cancel = GetDlgItem(window, IDCANCEL))
      SetWindowTextW(cancel, L"Continue");
    remove_continue_hook();
  }
  return CallNextHookEx(hook, code, wparam, lparam);
}

} // namespace

int in_use_dialog(const std::string &headline, const std::string &process_text, int attempt) {
  Log(LogLevel::Plain) << "in-use dialog, attempt " << attempt << ": " << headline << "; processes:\r\n"
                       << process_text << end_log;
  if (unattended_mode() != 0) {
    // The install engine's own rule: three attempts of increasing force, then go on.
    Log(LogLevel::Plain) << "unattended_mode is set at in-use dialog: returning default value" << end_log;
    return attempt <= 2 ? kStopButton : kContinueButton;
  }
  InUseRecord record{headline, process_text, attempt};
  HINSTANCE instance = program_module();
  INT_PTR answer = DialogBoxParamW(instance, MAKEINTRESOURCEW(kInUseDialog), default_box_owner(), in_use_procedure,
                                   reinterpret_cast<LPARAM>(&record));
  if (answer != kStopButton && answer != kContinueButton) {
    // Without the dialog nobody can stop the processes: go on, the file is replaced at reboot.
    Log(LogLevel::Plain) << "in-use dialog could not be shown (error " << GetLastError() << "): continuing"
                         << end_log;
    return kContinueButton;
  }
  Log(LogLevel::Plain) << "in-use dialog answered " << button_name(static_cast<int>(answer), attempt) << end_log;
  return static_cast<int>(answer);
}

int retry_continue_box(const std::string &text, const char *caption, unsigned type) {
  if ((type & MB_TYPEMASK) != kRetryContinue)
    return text_box("retrycontinue", text, caption, type);
  remove_continue_hook();
  continue_hook = SetWindowsHookExW(WH_CBT, rename_cancel, nullptr, GetCurrentThreadId());
  const int answer = text_box("retrycontinue", text, caption, (type & ~MB_TYPEMASK) | MB_RETRYCANCEL);
  // A box that was answered without being shown never removed the hook.
  remove_continue_hook();
  return answer == IDCANCEL ? IDCONTINUE : answer;
}

int InUseDialogs::in_use_dialog(const std::string &headline, const std::string &process_text, int attempt) {
  return ::in_use_dialog(headline, process_text, attempt);
}

int InUseDialogs::retry_continue_box(const std::string &text, const char *caption, unsigned type) {
  return ::retry_continue_box(text, caption, type);
}

InUseDialogs &in_use_dialogs() {
  static InUseDialogs dialogs;
  return dialogs;
}
