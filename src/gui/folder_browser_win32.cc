#include "gui/folder_browser_win32.h"

#include <shlobj.h>

#include "frame/utf8.h"
#include "gui/directory_pages.h"

namespace {

struct BrowseState {
  const FolderBrowser *browser;
  std::wstring start;
  // The last folder selected, kept across browsers as the new folder's parent.
  std::wstring &last_selected;
};

std::wstring &last_selected_folder() {
  static std::wstring folder;
  return folder;
}

int CALLBACK browse_callback(HWND browser, UINT message, LPARAM lparam, LPARAM data) {
  BrowseState &state = *reinterpret_cast<BrowseState *>(data);
  switch (message) {
  case BFFM_INITIALIZED:
    if (!state.start.empty())
      SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state.start.c_str()));
    break;
  case BFFM_SELCHANGED: {
    wchar_t path[MAX_PATH];
    if (SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(lparam), path))
      state.last_selected = path;
    break;
  }
  case BFFM_VALIDATEFAILEDW: {
    const std::wstring typed = reinterpret_cast<const wchar_t *>(lparam);
    std::wstring path = is_absolute_path(wide_to_utf8(typed)) ? typed : state.last_selected + L"\\" + typed;
    if (path.size() > MAX_PATH)
      path.resize(MAX_PATH);
    const bool made = state.browser->create_typed && state.browser->create_typed(wide_to_utf8(path));
    if (made)
      state.last_selected = path;
    SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state.last_selected.c_str()));
    return 1; // the browser stays open
  }
  default:
    break;
  }
  return 0;
}

} // namespace

std::string browse_for_folder(HWND owner, const FolderBrowser &browser) {
  BrowseState state{&browser, std::wstring(), last_selected_folder()};
  utf8_to_wide(browser.start, state.start);
  std::wstring title;
  utf8_to_wide(browser.title, title);
  wchar_t display[MAX_PATH] = {};
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.pszDisplayName = display;
  info.lpszTitle = title.c_str();
  info.ulFlags = browser.flags;
  info.lpfn = browse_callback;
  info.lParam = reinterpret_cast<LPARAM>(&state);
  LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
  if (!chosen)
    return std::string();
  wchar_t path[MAX_PATH] = {};
  const bool ok = SHGetPathFromIDListW(chosen, path);
  CoTaskMemFree(chosen);
  return ok ? wide_to_utf8(path) : std::string();
}
