#include "gui/prop_sheet_win32.h"

#include <shlwapi.h>

#include "frame/log.h"
#include "frame/messages.h"
#include "frame/run_outcome.h"
#include "frame/program_module_win32.h"
#include "frame/user_interface.h"
#include "gui/box_owner_win32.h"
#include "gui/layout_rules.h"
#include "gui/property_page_win32.h"

HWND sheet_window = nullptr;

namespace {

// The wizard's own buttons and separator follow the bottom-right corner.
const PageLayoutRule kSheetRules[] = {{12323, Move, Move}, {12324, Move, Move}, {12325, Move, Move},
                                      {12326, Stretch, Move}, {2, Move, Move},     {0, Stay, Stay}};

struct SheetState {
  WNDPROC previous_procedure = nullptr;
  RECT page_rect = {};
  bool page_rect_known = false;
  POINT minimum = {};
  bool minimum_known = false;
  bool first_activation = true;
  // Set once closing needs no more confirmation.
  bool closing = false;
  ControlLayout layout;
  CancelTarget *cancel_target = nullptr;
};

SheetState &sheet_state() {
  static SheetState state = [] {
    SheetState made;
    made.layout.add(kSheetRules);
    return made;
  }();
  return state;
}

BOOL CALLBACK move_page(HWND child, LPARAM) {
  char name[16];
  if (GetClassNameA(child, name, sizeof name) && lstrcmpA(name, "#32770") == 0) {
    const RECT &rect = sheet_state().page_rect;
    SetWindowPos(child, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}

void sheet_resized(HWND window) {
  SheetState &state = sheet_state();
  RECT client;
  GetClientRect(window, &client);
  int d, e;
  if (state.layout.tracker().change(client.right - client.left, client.bottom - client.top, d, e)) {
    apply_layout_rules(window, state.layout, d, e);
    state.page_rect.right += d;
    state.page_rect.bottom += e;
    if (state.page_rect_known)
      EnumChildWindows(window, move_page, 0);
  } else {
    // The first size is the smallest the wizard may get.
    RECT outer;
    GetWindowRect(window, &outer);
    state.minimum = {outer.right - outer.left, outer.bottom - outer.top};
    state.minimum_known = true;
  }
}

// Cancel and Close ask first. While a worker runs, Yes lets it stop at a safe point; its
// completion then closes the wizard, so nothing is cut off in the middle of a write.
bool confirm_close(HWND window) {
  SheetState &state = sheet_state();
  if (state.closing)
    return true;
  if (state.cancel_target && state.cancel_target->worker_running() && !IsWindowEnabled(GetDlgItem(window, IDCANCEL)))
    return false; // already cancelling
  Log(LogLevel::Plain) << "mbox exit: Are you sure you want to exit setup?" << end_log;
  const int answer = user_interface().show_box(
      "Are you sure you want to exit setup? Any current download or installation will be aborted.",
      "Exit Zelvan Setup?", MB_YESNO);
  if (answer != IDYES)
    return false;
  if (state.cancel_target && state.cancel_target->worker_running()) {
    EnableWindow(GetDlgItem(window, IDCANCEL), FALSE);
    state.cancel_target->cancel_worker();
    return false;
  }
  state.closing = true;
  return true;
}

LRESULT CALLBACK sheet_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  SheetState &state = sheet_state();
  switch (message) {
  case WM_SIZE:
    if (wparam != SIZE_MINIMIZED)
      sheet_resized(window);
    break;
  case WM_GETMINMAXINFO:
    if (state.minimum_known) {
      MINMAXINFO *info = reinterpret_cast<MINMAXINFO *>(lparam);
      info->ptMinTrackSize = state.minimum;
    }
    break;
  case WM_COMMAND:
    if (wparam == IDCANCEL && !confirm_close(window))
      return 0;
    break;
  case WM_SYSCOMMAND:
    if ((wparam & 0xFFF0) == SC_CLOSE && !confirm_close(window))
      return 0;
    break;
  default:
    break;
  }
  return CallWindowProcA(state.previous_procedure, window, message, wparam, lparam);
}

int CALLBACK sheet_callback(HWND window, UINT message, LPARAM lparam) {
  switch (message) {
  case PSCB_PRECREATE: {
    // Resizable, minimisable and maximisable: the style sits at byte 12 of an extended template.
    WORD *words = reinterpret_cast<WORD *>(lparam);
    DWORD *style = words[1] == 0xFFFF ? reinterpret_cast<DWORD *>(reinterpret_cast<BYTE *>(lparam) + 12)
                                      : reinterpret_cast<DWORD *>(lparam);
    *style |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    break;
  }
  case PSCB_INITIALIZED:
    SendMessageA(window, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadIconA(program_module(), MAKEINTRESOURCEA(402))));
    sheet_state().previous_procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sheet_procedure)));
    sheet_window = window;
    set_default_box_owner(window);
    // The sheet may have had its first size before its procedure was replaced; that size is the
    // one later sizes are measured against, and the smallest it may get.
    sheet_resized(window);
    break;
  default:
    break;
  }
  return 0;
}

// Versions up to 4.70 take the full header; later ones (and a comctl32 without a version) the
// header without the watermark and bitmap fields.
UINT header_size() {
  UINT size = PROPSHEETHEADERA_V1_SIZE;
  if (HMODULE library = LoadLibraryA("comctl32.dll")) {
    if (auto get_version = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(library, "DllGetVersion"))) {
      DLLVERSIONINFO info = {};
      info.cbSize = sizeof info;
      if (SUCCEEDED(get_version(&info)) &&
          (info.dwMajorVersion < 4 || (info.dwMajorVersion == 4 && info.dwMinorVersion <= 70)))
        size = sizeof(PROPSHEETHEADERA);
    }
    FreeLibrary(library);
  }
  return size;
}

} // namespace

void set_cancel_target(CancelTarget *target) { sheet_state().cancel_target = target; }

void PropSheet::add_page(PropertyPage *page) {
  pages_.push_back(page);
  page->set_owner(this);
}

bool PropSheet::run_sheet(Window *parent) {
  handles_.clear();
  for (size_t i = 0; i < pages_.size(); ++i) {
    pages_[i]->set_first(i == 0);
    pages_[i]->set_last(i + 1 == pages_.size() && i != 0);
    handles_.push_back(CreatePropertySheetPageA(&pages_[i]->record()));
  }
  PROPSHEETHEADERA header = {};
  header.dwSize = header_size();
  header.dwFlags = PSH_USEICONID | PSH_WIZARD | PSH_NOAPPLYNOW | PSH_USECALLBACK;
  header.hwndParent = parent ? parent->window() : nullptr;
  header.hInstance = program_module();
  header.pszIcon = MAKEINTRESOURCEA(402);
  header.nStartPage = 0;
  header.nPages = static_cast<UINT>(handles_.size());
  header.phpage = handles_.data();
  header.pfnCallback = sheet_callback;
  PropertySheetA(&header);
  window_ = nullptr;
  sheet_window = nullptr;
  set_default_box_owner(nullptr);
  return true;
}

void PropSheet::set_active_page(int template_number) {
  SendMessageA(window_, PSM_SETCURSELID, 0, static_cast<LPARAM>(template_number));
}

void PropSheet::set_buttons(DWORD flags) { PostMessageA(window_, PSM_SETWIZBUTTONS, 0, flags); }

void PropSheet::press_button(int button) { PostMessageA(window_, PSM_PRESSBUTTON, button, 0); }

void PropSheet::select_page(int index) { SendMessageA(window_, PSM_SETCURSEL, index, 0); }

void PropSheet::adopt_window(HWND window) { window_ = window; }

void PropSheet::fit_page(HWND page_window) {
  SheetState &state = sheet_state();
  if (!state.layout.tracker().sized())
    return;
  if (!state.page_rect_known) {
    RECT rect;
    GetWindowRect(page_window, &rect);
    MapWindowPoints(nullptr, page_window, reinterpret_cast<POINT *>(&rect), 2);
    const LONG units = GetDialogBaseUnits();
    OffsetRect(&rect, MulDiv(5, LOWORD(units), 4), MulDiv(5, HIWORD(units), 8));
    state.page_rect = rect;
    state.page_rect_known = true;
  }
  const RECT &rect = state.page_rect;
  SetWindowPos(page_window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void PropSheet::page_activating(PropertyPage &page, HWND sheet) {
  SheetState &state = sheet_state();
  if (state.first_activation) {
    adopt_window(sheet);
    centre_window();
    state.first_activation = false;
  }
  fit_page(page.window());
}

void PropSheet::stop_unattended_run(PropertyPage &page) {
  char caption[256] = {};
  GetWindowTextA(page.window(), caption, sizeof caption);
  Log(LogLevel::Plain) << "Unattended run cannot go on: page " << page.id() << " (" << caption
                       << ") needs an answer from a person" << end_log;
  outcome_.closing_message = msg::installation_incomplete;
  LogSingleton::GetInstance().exit(1);
}

void PropSheet::close_after_cancel() {
  sheet_state().closing = true;
  PostMessageA(window_, WM_COMMAND, IDCANCEL, 0);
}
