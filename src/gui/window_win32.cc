#include "gui/window_win32.h"

#include <commctrl.h>

#include <cstdio>

#include "frame/log.h"
#include "frame/program_module_win32.h"
#include "frame/system.h"
#include "gui/dialog_helpers_win32.h"

namespace {

const char kClassName[] = "MainWindowClass";

LRESULT CALLBACK forwarding_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Window *object = reinterpret_cast<Window *>(GetWindowLongPtrA(window, GWLP_USERDATA));
  return object ? object->handle_message(message, wparam, lparam) : DefWindowProcA(window, message, wparam, lparam);
}

HCURSOR wait_cursor() {
  static HCURSOR cursor = LoadCursor(nullptr, IDC_WAIT);
  return cursor;
}

} // namespace

// Attaches the object on WM_NCCREATE. Some systems send WM_GETMINMAXINFO (and others) before
// it; those go to the default procedure, as there is no object to give them to yet.
LRESULT CALLBACK window_first_message_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_NCCREATE)
    return DefWindowProcA(window, message, wparam, lparam);
  Window *object = static_cast<Window *>(reinterpret_cast<CREATESTRUCTA *>(lparam)->lpCreateParams);
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(forwarding_procedure));
  object->set_window(window);
  return object->handle_message(message, wparam, lparam);
}

Window::~Window() {
  for (HFONT font : fonts_)
    DeleteObject(font);
  if (tooltip_)
    DestroyWindow(tooltip_);
}

bool Window::register_class() {
  static bool registered = [] {
    WNDCLASSEXA description = {};
    description.cbSize = sizeof description;
    description.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    description.lpfnWndProc = window_first_message_procedure;
    description.cbWndExtra = sizeof(LONG_PTR);
    description.hInstance = program_module();
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BACKGROUND + 1);
    description.lpszClassName = kClassName;
    return RegisterClassExA(&description) != 0;
  }();
  return registered;
}

bool Window::create_window(Window *parent, DWORD style) {
  if (!register_class())
    return false;
  parent_ = parent;
  return CreateWindowExA(0, kClassName, "Hello", style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         parent ? parent->window() : nullptr, nullptr, program_module(), this) != nullptr;
}

LRESULT Window::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window_, message, wparam, lparam);
}

bool Window::run_message_loop() {
  MSG message;
  for (;;) {
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0 || got == -1)
      return true;
    if (!IsDialogMessageA(window_, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

bool Window::handle_app_message(UINT, WPARAM, LPARAM) { return false; }

bool Window::handle_command(int, HWND, int) { return false; }

RECT Window::window_rect() const {
  RECT rect = {};
  GetWindowRect(window_, &rect);
  return rect;
}

RECT Window::client_rect() const {
  RECT rect = {};
  GetClientRect(window_, &rect);
  return rect;
}

void Window::move(const RECT &rect, bool repaint) {
  MoveWindow(window_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

void Window::set_title(const std::string &text) { set_window_text(window_, text); }

void Window::post_message(UINT message, WPARAM wparam, LPARAM lparam) {
  PostMessageA(window_, message, wparam, lparam);
}

void Window::centre_window() {
  const RECT own = window_rect();
  HWND over = parent_ && parent_->window() ? parent_->window() : GetDesktopWindow();
  RECT area;
  GetClientRect(over, &area);
  MapWindowPoints(over, nullptr, reinterpret_cast<POINT *>(&area), 2);
  const long width = own.right - own.left, height = own.bottom - own.top;
  const long left = area.left + (area.right - area.left - width) / 2;
  const long top = area.top + (area.bottom - area.top - height) / 2;
  MoveWindow(window_, left, top, width, height, TRUE);
}

void Window::set_busy() {
  if (busy_++ == 0)
    saved_cursor_ = SetCursor(wait_cursor());
}

void Window::clear_busy() {
  if (busy_ == 0)
    return;
  if (--busy_ == 0)
    SetCursor(saved_cursor_);
}

bool Window::set_control_font(int control, const char *face, int points, int weight, bool italic, bool underline,
                              bool strike_out) {
  HWND item = GetDlgItem(window_, control);
  if (!item)
    return false;
  HDC context = GetDC(item);
  const int height = -MulDiv(points, GetDeviceCaps(context, LOGPIXELSY), 72);
  ReleaseDC(item, context);
  HFONT font = CreateFontA(height, 0, 0, 0, weight, italic, underline, strike_out, ANSI_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, face);
  if (!font)
    return false;
  SendMessageA(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  fonts_.push_back(font);
  return true;
}

bool Window::make_tooltip_window() {
  if (tooltip_)
    return true;
  tooltip_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, program_module(), nullptr);
  if (!tooltip_) {
    char error[16];
    std::snprintf(error, sizeof error, "%08lx", GetLastError());
    Log(LogLevel::Plain) << "Warning: call to CreateWindowEx failed when initializing tooltips.  Error = " << error
                         << end_log;
    return false;
  }
  SetWindowPos(tooltip_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageA(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELONG(30000, 0));
  return true;
}

void Window::set_tooltip(int control, msg::Id string_number) {
  if (add_tool(control))
    tooltips_[control] = Tip{string_number, ""};
}

void Window::set_tooltip_text(int control, const std::string &text) {
  if (add_tool(control))
    tooltips_[control] = Tip{0, text};
}

bool Window::add_tool(int control) {
  HWND item = GetDlgItem(window_, control);
  if (!item || !GetParent(item) || !make_tooltip_window())
    return false;
  TOOLINFOA tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(item);
  tool.uId = reinterpret_cast<UINT_PTR>(item);
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  return true;
}

bool Window::answer_tooltip(LPARAM lparam) {
  NMTTDISPINFOA *info = reinterpret_cast<NMTTDISPINFOA *>(lparam);
  if (!(info->uFlags & TTF_IDISHWND))
    return false;
  const int control = GetDlgCtrlID(reinterpret_cast<HWND>(info->hdr.idFrom));
  auto found = tooltips_.find(control);
  if (found == tooltips_.end())
    return false;
  SendMessageA(info->hdr.hwndFrom, TTM_SETMAXTIPWIDTH, 0, 450);
  std::string text = found->second.text;
  if (text.empty() && !system_load_string(static_cast<unsigned>(found->second.string_number), text))
    text.clear();
  tooltip_text_ = text.substr(0, 2047);
  info->lpszText = &tooltip_text_[0];
  info->uFlags |= TTF_DI_SETITEM;
  info->hinst = nullptr;
  return true;
}
