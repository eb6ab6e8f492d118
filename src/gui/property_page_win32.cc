#include "gui/property_page_win32.h"

#include <windowsx.h>

#include <map>

#include "frame/log.h"
#include "frame/program_module_win32.h"
#include "frame/user_interface.h"
#include "gui/page_activation.h"
#include "gui/prop_sheet_win32.h"

namespace {

// Every page has its icon and the separator under its title.
const PageLayoutRule kPageRules[] = {{559, Move, Stay}, {560, Stretch, Stay}, {0, Stay, Stay}};

INT_PTR CALLBACK forwarding_dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  PropertyPage *page = reinterpret_cast<PropertyPage *>(GetWindowLongPtrA(window, DWLP_USER));
  return page ? page->handle_dialog_message(message, wparam, lparam) : FALSE;
}

// Nothing can be done before WM_INITDIALOG hands over the page object.
INT_PTR CALLBACK first_dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_INITDIALOG)
    return FALSE;
  PropertyPage *page = reinterpret_cast<PropertyPage *>(reinterpret_cast<PROPSHEETPAGEA *>(lparam)->lParam);
  SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
  SetWindowLongPtrA(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(forwarding_dialog_procedure));
  page->set_window(window);
  return page->handle_dialog_message(message, wparam, lparam);
}

struct Link {
  std::string url;
  WNDPROC previous;
  HFONT font;
  HBRUSH brush;
};

// Keyed by control number: one number is a link on at most one page.
std::map<int, Link> &links() {
  static std::map<int, Link> registry;
  return registry;
}

LRESULT CALLBACK link_procedure(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  auto found = links().find(GetDlgCtrlID(control));
  if (found == links().end())
    return DefWindowProcA(control, message, wparam, lparam);
  Link &link = found->second;
  switch (message) {
  case WM_SETCURSOR:
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  case WM_NCHITTEST:
    return HTCLIENT;
  case WM_LBUTTONDOWN: {
    INT_PTR result = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", link.url.c_str(), nullptr, nullptr,
                                                              SW_SHOWNORMAL));
    if (result <= 32)
      Log(LogLevel::Plain) << "Unable to launch browser for URL " << link.url << " (rc = " << result << ")" << end_log;
    break;
  }
  case WM_DESTROY: {
    WNDPROC previous = link.previous;
    if (link.font)
      DeleteObject(link.font);
    if (link.brush)
      DeleteObject(link.brush);
    links().erase(found);
    return CallWindowProcA(previous, control, message, wparam, lparam);
  }
  default:
    break;
  }
  return CallWindowProcA(link.previous, control, message, wparam, lparam);
}

// Blue underlined text on the button face for a link's static control.
INT_PTR paint_link(HDC context, Link &link) {
  SetTextColor(context, RGB(0, 0, 255));
  SetBkColor(context, GetSysColor(COLOR_BTNFACE));
  if (!link.font) {
    TEXTMETRICA metrics;
    char face[32] = {};
    GetTextMetricsA(context, &metrics);
    GetTextFaceA(context, sizeof face, face);
    link.font = CreateFontA(metrics.tmHeight, 0, 0, 0, metrics.tmWeight, metrics.tmItalic, TRUE, metrics.tmStruckOut,
                            metrics.tmCharSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            metrics.tmPitchAndFamily, face);
    if (!link.font)
      Log(LogLevel::Plain) << "Warning: unable to set font for url " << link.url << end_log;
  }
  if (link.font)
    SelectObject(context, link.font);
  if (!link.brush)
    link.brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<INT_PTR>(link.brush);
}

} // namespace

PropertyPage::PropertyPage() { add_layout(kPageRules); }

bool PropertyPage::create_page(int template_number) { return create_page(nullptr, nullptr, template_number); }

bool PropertyPage::create_page(PageCommandHook command_hook, int template_number) {
  return create_page(nullptr, command_hook, template_number);
}

bool PropertyPage::create_page(PageMessageHook message_hook, PageCommandHook command_hook, int template_number) {
  message_hook_ = message_hook;
  command_hook_ = command_hook;
  template_number_ = template_number;
  // The third version of the record: up to its activation context.
  record_.dwSize = CCSIZEOF_STRUCT(PROPSHEETPAGEA, hActCtx);
  record_.dwFlags = 0;
  record_.hInstance = program_module();
  record_.pszTemplate = MAKEINTRESOURCEA(template_number);
  record_.pfnDlgProc = first_dialog_procedure;
  record_.lParam = reinterpret_cast<LPARAM>(this);
  return true;
}

bool PropertyPage::handle_mouse_wheel(UINT, WPARAM, LPARAM) { return true; }

bool PropertyPage::is_button_checked(int control) const {
  return IsDlgButtonChecked(window_, control) == BST_CHECKED;
}

void PropertyPage::make_link(int control, const std::string &url) {
  HWND item = GetDlgItem(window_, control);
  if (!item || links().count(control))
    return;
  WNDPROC previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(item, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(link_procedure)));
  links()[control] = Link{url, previous, nullptr, nullptr};
  set_tooltip_text(control, url);
}

void PropertyPage::set_result(LONG_PTR result) { SetWindowLongPtrA(window_, DWLP_MSGRESULT, result); }

void PropertyPage::apply_layout() { run_layout_pass(window_, layout_); }

INT_PTR PropertyPage::handle_dialog_message(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message_hook_)
    message_hook_(window_, message, wparam, lparam);
  switch (message) {
  case WM_INITDIALOG:
    handle_init();
    set_control_font(552, "MS Shell Dlg", 8, FW_BOLD);
    set_control_font(553, "Arial", 12, FW_BOLD);
    apply_layout();
    return TRUE;
  case WM_SIZE:
    apply_layout();
    return FALSE;
  case WM_COMMAND: {
    const int control = LOWORD(wparam);
    const int code = HIWORD(wparam);
    if (handle_command(control, reinterpret_cast<HWND>(lparam), code)) {
      set_result(0);
      return TRUE;
    }
    if (command_hook_)
      command_hook_(window_, control, reinterpret_cast<HWND>(lparam), code);
    return FALSE;
  }
  case WM_MOUSEWHEEL:
    return handle_mouse_wheel(message, wparam, lparam);
  case WM_CTLCOLORSTATIC: {
    auto found = links().find(GetDlgCtrlID(reinterpret_cast<HWND>(lparam)));
    if (found == links().end())
      return FALSE;
    return paint_link(reinterpret_cast<HDC>(wparam), found->second);
  }
  case WM_NOTIFY: {
    NMHDR *notification = reinterpret_cast<NMHDR *>(lparam);
    switch (notification->code) {
    case TTN_GETDISPINFOA:
      return answer_tooltip(lparam);
    case PSN_SETACTIVE:
      set_result(activate(notification));
      return TRUE;
    case PSN_KILLACTIVE:
      handle_deactivate();
      set_result(0);
      return TRUE;
    case PSN_WIZBACK:
      set_result(handle_back());
      return TRUE;
    case PSN_WIZNEXT:
      set_result(handle_next());
      return TRUE;
    case PSN_WIZFINISH:
      handle_finish();
      set_result(0);
      return TRUE;
    case PSN_APPLY:
      set_result(0);
      return TRUE;
    default:
      return FALSE;
    }
  }
  default:
    if (message >= 0x8000 && message <= 0xBFFF)
      return handle_app_message(message, wparam, lparam);
    return FALSE;
  }
}

INT_PTR PropertyPage::activate(NMHDR *notification) {
  owner_->page_activating(*this, notification->hwndFrom);
  owner_->set_buttons(is_first_ ? PSWIZB_NEXT : is_last_ ? (PSWIZB_BACK | PSWIZB_FINISH) : (PSWIZB_BACK | PSWIZB_NEXT));
  if (!is_wanted()) {
    Log(LogLevel::Detail) << "Wizard page " << id() << " is not wanted" << end_log;
    return -1;
  }
  handle_activate();
  if (unattended_mode() == 0) {
    Log(LogLevel::Detail) << "Wizard page " << id() << " shown" << end_log;
    return 0;
  }
  int mode = unattended_mode();
  const ActivationStep step = unattended_activation(mode, handle_unattended(), waits_by_itself());
  if (mode != unattended_mode())
    set_unattended_mode(mode);
  switch (step.kind) {
  case ActivationStep::pass_over:
    Log(LogLevel::Detail) << "Wizard page " << id() << " passed over" << end_log;
    return -1;
  case ActivationStep::go_to:
    Log(LogLevel::Detail) << "Wizard page " << id() << " leads to page " << step.page << end_log;
    return step.page;
  case ActivationStep::stop_run:
    owner_->stop_unattended_run(*this); // does not return
  case ActivationStep::show:
    break;
  }
  Log(LogLevel::Detail) << "Wizard page " << id() << " shown" << end_log;
  return 0;
}

void run_layout_pass(HWND dialog, ControlLayout &layout) {
  RECT client;
  GetClientRect(dialog, &client);
  int d, e;
  if (layout.tracker().change(client.right - client.left, client.bottom - client.top, d, e))
    apply_layout_rules(dialog, layout, d, e);
}

void apply_layout_rules(HWND dialog, const ControlLayout &layout, int d, int e) {
  for (const PageLayoutRule *table : layout.tables())
    for (const PageLayoutRule *rule = table; rule->control > 0; ++rule) {
      HWND control = GetDlgItem(dialog, rule->control);
      if (!control)
        continue;
      RECT rect;
      GetWindowRect(control, &rect);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&rect), 2);
      apply_anchor(rule->horizontal, d, rect.left, rect.right);
      apply_anchor(rule->vertical, e, rect.top, rect.bottom);
      SetWindowPos(control, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(control, nullptr, FALSE);
    }
}
