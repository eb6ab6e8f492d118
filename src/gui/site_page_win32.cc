/*
 * Runs the wizard page on which download sites are chosen, keeping its list box and the shared
 * mirror state in step. Activation fills the list from that state, each change of selection is
 * written back at once, and adding a URL changes the state and then refills the list. Next stores
 * the selection, lets leave_site_page check and save it, and sends the wizard to the progress page
 * to run the next task. The last function hooks the mirror list's worker body to the same state.
 */
#include "gui/site_page_win32.h"

#include <vector>

#include "frame/log.h"
#include "frame/settings.h"
#include "frame/program_module_win32.h"
#include "frame/user_interface.h"
#include "frame/utf8.h"
#include "gui/dialog_helpers_win32.h"
#include "gui/progress_page_win32.h"
#include "gui/prop_sheet_win32.h"
#include "gui/site_choice.h"
#include "gui/unattended_end.h"
#include "gui/wizard_messages.h"
#include "gui/worker_bodies.h"
#include "net/mirror_list.h"
#include "net/mirror_site.h"

namespace {

const PageLayoutRule kSiteRules[] = {
    {507, Stretch, Stretch}, {554, Stretch, Move}, {555, Move, Move}, {574, Stay, Move}, {593, Stretch, Stay},
    {0, Stay, Stay}};

const int kSiteList = 507;
const int kSiteListHeading = 593;
const int kUserUrl = 554;
const int kAddButton = 555;
const int kDroppedText = 579;
const int kDontWarn = 580;

// The results are the answers DroppedQuestion defines: Yes gives 1, or 2 with the box ticked, and
// No or Cancel gives 0. The text arrives by pointer, which holds because DialogBoxParamA returns
// only after the dialog has ended.
INT_PTR CALLBACK dropped_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
  case WM_INITDIALOG:
    set_control_text(dialog, kDroppedText, *reinterpret_cast<const std::string *>(lparam));
    SetFocus(GetDlgItem(dialog, kDontWarn));
    // FALSE keeps the focus just set; TRUE would let the dialog manager choose the control.
    return FALSE;
  case WM_COMMAND:
    switch (LOWORD(wparam)) {
    case IDYES:
      EndDialog(dialog, IsDlgButtonChecked(dialog, kDontWarn) == BST_CHECKED ? 2 : 1);
      return TRUE;
    case IDNO:
    case IDCANCEL: // Escape and closing answer as No does: stay on the page
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
    }
  default:
    return FALSE;
  }
}

// Enter in the URL box adds the URL: the box asks for the key, which the sheet would otherwise
// give to its default button (Back, while Next is off), losing what was typed.
LRESULT CALLBACK user_url_procedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC previous = reinterpret_cast<WNDPROC>(GetPropA(box, "zelvan-previous"));
  const MSG *asked = reinterpret_cast<const MSG *>(lparam);
  // lparam is a MSG only for WM_GETDLGCODE, and may be null even then, so it is not followed
  // before both tests.
  if (message == WM_GETDLGCODE && asked && asked->message == WM_KEYDOWN && asked->wParam == VK_RETURN)
    return DLGC_WANTMESSAGE | CallWindowProcA(previous, box, message, wparam, lparam);
  if (message == WM_KEYDOWN && wparam == VK_RETURN) {
    // Sent to the page as a click on Add, so handle_command does the work for key and button
    // alike.
    SendMessageA(GetParent(box), WM_COMMAND, MAKEWPARAM(kAddButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(GetParent(box), kAddButton)));
    return 0;
  }
  if (message == WM_CHAR && wparam == '\r')
    return 0; // no beep for the key already acted on
  // The box is going away: the property is removed and the old procedure put back. previous was
  // read on entry, so the call below still reaches it with this last message.
  if (message == WM_NCDESTROY) {
    RemovePropA(box, "zelvan-previous");
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  }
  return CallWindowProcA(previous, box, message, wparam, lparam);
}

} // namespace

SitePage::SitePage(MirrorState &mirrors) : mirrors_(mirrors) { add_layout(kSiteRules); }

void SitePage::handle_init() {
  HWND box = GetDlgItem(window(), kUserUrl);
  // Must run once per box. A second run would store user_url_procedure as its own predecessor, and
  // it would then call itself without end.
  SetPropA(box, "zelvan-previous",
           reinterpret_cast<HANDLE>(SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(user_url_procedure))));
}

// Selecting by message sends no LBN_SELCHANGE, so the state is not written back halfway through,
// and callers must run update_buttons themselves afterwards.
void SitePage::fill_list() {
  HWND list = GetDlgItem(window(), kSiteList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  const SiteListView view = site_list_view(mirrors_);
  for (size_t i = 0; i < view.texts.size(); ++i) {
    std::wstring wide;
    // A name that does not convert is added as its raw bytes, so that each site still gets an
    // item.
    const LRESULT item = utf8_to_wide(view.texts[i], wide)
                             ? SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()))
                             : SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(view.texts[i].c_str()));
    SendMessageA(list, LB_SETITEMDATA, item, static_cast<LPARAM>(i));
  }
  // Site indices serve as item positions here, which holds as long as the box keeps the items in
  // the order added.
  for (int index : view.selected)
    SendMessageA(list, LB_SETSEL, TRUE, index);
  if (view.caret >= 0)
    SendMessageA(list, LB_SETCARETINDEX, view.caret, FALSE);
}

// An error comes back as a negative number and counts as 0; store_selection uses the result as a
// vector size.
int SitePage::selected_count() const {
  const LRESULT count = SendDlgItemMessageA(window(), kSiteList, LB_GETSELCOUNT, 0, 0);
  return count > 0 ? static_cast<int>(count) : 0;
}

void SitePage::update_buttons() {
  owner()->set_buttons(selected_count() > 0 ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK);
}

void SitePage::store_selection() {
  HWND list = GetDlgItem(window(), kSiteList);
  std::vector<int> items(static_cast<size_t>(selected_count()));
  if (!items.empty())
    SendMessageA(list, LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
  std::vector<int> indices;
  // The box reports positions; the item data turns them back into indices of all_sites.
  for (int item : items)
    indices.push_back(static_cast<int>(SendMessageA(list, LB_GETITEMDATA, item, 0)));
  store_site_selection(mirrors_, indices);
}

// Refilled at every activation, as the mirror state may have changed since the last one. The
// buttons come after the list because they depend on its selection.
void SitePage::handle_activate() {
  set_control_text(window(), kSiteListHeading, site_list_heading(mirrors_));
  fill_list();
  set_control_text(window(), kUserUrl, "");
  update_buttons();
}

bool SitePage::handle_command(int control, HWND, int code) {
  switch (control) {
  case kSiteList:
    if (code == LBN_SELCHANGE) {
      update_buttons();
      // Stored at once because Add refills the list from the state; clicks not yet stored would be
      // lost then.
      store_selection();
    }
    return true;
  case kAddButton:
    // An empty URL box makes add_user_site return false, and the list stays as it is.
    if (code == BN_CLICKED && add_user_site(mirrors_, control_text(window(), kUserUrl))) {
      fill_list();
      update_buttons();
      set_control_text(window(), kUserUrl, "");
    }
    return true;
  case kUserUrl:
    return true;
  default:
    return false;
  }
}

int SitePage::handle_back() {
  store_selection();
  return 0;
}

// The selection is stored first, since leave_site_page works on selected_sites and not on the list
// box. If the user chooses to stay, no task is set.
int SitePage::handle_next() {
  store_selection();
  HWND page = window();
  // The store is the running wizard's; only a fetched list rewrites its cache there.
  SettingsStore *store = mirrors_.save_cache ? &SettingsStore::instance() : nullptr;
  const bool go_on = leave_site_page(mirrors_, store, unattended_mode(), [page](const std::string &text) {
    return static_cast<int>(DialogBoxParamA(program_module(), MAKEINTRESOURCEA(221), page, dropped_dialog,
                                            reinterpret_cast<LPARAM>(&text)));
  });
  if (!go_on)
    return -1;
  progress_page().set_progress_task(MSG_RUN_CATALOGUE);
  return kProgressPage;
}

// Counts what the list box shows, so the list must have been filled from the state first. With a
// site selected, it goes on just as Next does.
int SitePage::handle_unattended() {
  if (selected_count() > 0)
    return handle_next();
  const char *const why = "no download site is chosen; name one with --site, or choose one in an attended run";
  if (unattended_mode() == 1)
    end_unattended_run(owner()->outcome(), why);
  // A chooser-only run has the user there: the page waits for a choice.
  Log(LogLevel::Plain) << why << end_log;
  return -2;
}

// The body keeps references to mirrors and connection, so both must outlive every run of it;
// only_site is copied.
void install_mirror_list_body(MirrorState &mirrors, bool only_site, const ConnectionSettings &connection) {
  worker_bodies().mirror_list = [&mirrors, only_site, &connection](Progress &progress) {
    return mirror_list_body(mirrors, only_site, connection, progress);
  };
}
