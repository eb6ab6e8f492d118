#include "gui/chooser_page_win32.h"

#include <stdexcept>

#include "frame/log.h"
#include "frame/messages.h"
#include "frame/package_target.h"
#include "frame/program_options.h"
#include "frame/settings.h"
#include "frame/user_interface.h"
#include "gui/chooser_selection.h"
#include "gui/dialog_helpers_win32.h"
#include "gui/fatal_end.h"
#include "gui/progress_page_win32.h"
#include "gui/prop_sheet_win32.h"
#include "gui/wizard_messages.h"
#include "packages/dependency_resolver.h"
#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/requirement_selection.h"

namespace {

const PageLayoutRule kChooserRules[] = {{586, Stay, Stay}, {585, Stay, Stay}, {558, Move, Stay}, {533, Move, Stay},
                                        {532, Move, Stay}, {531, Move, Stay}, {530, Move, Stay}, {547, Move, Stay},
                                        {535, Stretch, Stretch}, {575, Stay, Move}, {0, Stay, Stay}};

const char kPlacementSetting[] = "chooser_window_settings";
const int kTrustRadios[] = {558, 533, 532, 0};

enum {
  kSearchEdit = 585,
  kClearButton = 587,
  kKeepRadio = 558,
  kCurrRadio = 533,
  kExpRadio = 532,
  kViewButton = 531,
  kViewLabel = 547,
  kSubtitle = 546,
  kListPlace = 530,
  kHideObsolete = 575,
};

static_assert(sizeof(WINDOWPLACEMENT) == kPlacementLength, "the stored length is the system record's");

ChooserPlacement from_record(const WINDOWPLACEMENT &r) {
  ChooserPlacement p;
  p.length = r.length;
  p.flags = r.flags;
  p.show_command = r.showCmd;
  p.min_x = r.ptMinPosition.x, p.min_y = r.ptMinPosition.y;
  p.max_x = r.ptMaxPosition.x, p.max_y = r.ptMaxPosition.y;
  p.left = r.rcNormalPosition.left, p.top = r.rcNormalPosition.top;
  p.right = r.rcNormalPosition.right, p.bottom = r.rcNormalPosition.bottom;
  return p;
}

WINDOWPLACEMENT to_record(const ChooserPlacement &p) {
  WINDOWPLACEMENT r = {};
  r.length = sizeof r;
  r.flags = p.flags;
  r.showCmd = p.show_command;
  r.ptMinPosition = {p.min_x, p.min_y};
  r.ptMaxPosition = {p.max_x, p.max_y};
  r.rcNormalPosition = {p.left, p.top, p.right, p.bottom};
  return r;
}

SettingsStore *settings_store() {
  try {
    return &SettingsStore::instance();
  } catch (const std::logic_error &) {
    return nullptr; // a host without settings
  }
}

// The wizard's own window.
class SheetPlacement : public PlacedWindow {
public:
  bool get_placement(ChooserPlacement &placement) override {
    WINDOWPLACEMENT record = {};
    record.length = sizeof record;
    if (!GetWindowPlacement(sheet_window, &record))
      return false;
    placement = from_record(record);
    return true;
  }
  void set_placement(const ChooserPlacement &placement) override {
    const WINDOWPLACEMENT record = to_record(placement);
    SetWindowPlacement(sheet_window, &record);
  }
  void maximise() override { ShowWindow(sheet_window, SW_MAXIMIZE); }
  bool on_a_monitor(const ChooserPlacement &placement) override {
    const RECT rect = {placement.left, placement.top, placement.right, placement.bottom};
    return MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr;
  }
};

} // namespace

ChooserPage::ChooserPage(const PackageTarget &packages, const int &install_source, const CommandLineRequests &requests)
    : packages_(packages), install_source_(install_source), requests_(requests) {
  add_layout(kChooserRules);
  if (SettingsStore *store = settings_store())
    placement_.load(store->get(kPlacementSetting));
}

ChooserPage::~ChooserPage() {
  if (std::optional<std::string> setting = placement_.setting())
    if (SettingsStore *store = settings_store())
      store->set(kPlacementSetting, *setting);
}

void ChooserPage::handle_init() {
  CheckDlgButton(window_, kHideObsolete, BST_CHECKED);
  set_busy();
  PackageDatabase &db = PackageDatabase::instance();
  std::set<std::string> missing_archives;
  try {
    missing_archives = prepare_chooser_database(db, packages_.local_dir, install_source_);
  } catch (const std::exception &e) {
    // A corrupt file in the local package directory. Unwinding through the system's dialog code
    // would abort without a word: the program's report of an uncaught exception ends the run.
    report_uncaught_exception("main", e);
  }
  apply_initial_actions(db, requests_, UpgradeAlsoOption, DeleteOrphansOption, missing_archives, install_source_,
                        owner()->outcome());
  clear_busy();
  set_control_text(window_, kSubtitle,
                   install_source_ == download_only ? "Select packages to download " : "Select packages to install ");

  set_busy();
  RECT rect = {};
  HWND place = GetDlgItem(window_, kListPlace);
  GetWindowRect(place, &rect);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT *>(&rect), 2);
  rect.top += 2;
  rect.bottom -= 2;
  view_.reset(new PickView);
  view_->set_install_source(install_source_);
  if (!view_->create_view(this, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, &rect))
    LogSingleton::GetInstance().exit(11);
  // In the tab order where the placeholder stands.
  SetWindowPos(view_->window(), place, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  view_->init_view(kViewCategory);
  view_->show(SW_SHOW);
  show_view_name();
  check_radio(window_, kTrustRadios, kCurrRadio);
  clear_busy();
  just_measured_ = true;

  set_tooltip(kKeepRadio, msg::keep_tooltip);
  set_tooltip(kCurrRadio, msg::curr_tooltip);
  set_tooltip(kExpRadio, msg::exp_tooltip);
  set_tooltip(kViewButton, msg::view_tooltip);
  set_tooltip(kHideObsolete, msg::hide_obsolete_tooltip);
  set_tooltip(kSearchEdit, msg::search_tooltip);
}

void ChooserPage::handle_activate() {
  // Later activations follow what the dependency page changed, and the source page.
  if (view_)
    view_->set_install_source(install_source_);
  if (view_ && !just_measured_)
    view_->refresh();
  just_measured_ = false;
  placement_step(true);
}

int ChooserPage::handle_next() {
  placement_step(false);
  progress_page().set_progress_task(MSG_RUN_DEPENDENCY_CHECK);
  return kProgressPage;
}

int ChooserPage::handle_back() {
  placement_step(false);
  return install_source_ == local_install ? kLocalDirPage : kSitePage;
}

int ChooserPage::handle_unattended() { return unattended_mode() == 1 ? handle_next() : -1; }

bool ChooserPage::handle_mouse_wheel(UINT message, WPARAM wparam, LPARAM lparam) {
  if (view_ && view_->window())
    SendMessageA(view_->window(), message, wparam, lparam);
  return true;
}

void ChooserPage::show_view_name() {
  if (!SetDlgItemTextA(window_, kViewLabel, view_->view_name()))
    Log(LogLevel::Detail) << "Failed to set View button caption " << GetLastError() << end_log;
}

void ChooserPage::search_changed() {
  // A search only picks other lines: the columns were measured over every package already.
  view_->set_search(control_text(window_, kSearchEdit));
  view_->set_view(view_->view());
}

bool ChooserPage::handle_command(int control, HWND, int code) {
  if (!view_)
    return false;
  if (control == kSearchEdit && code == EN_CHANGE) {
    search_changed();
    return true;
  }
  if (code != BN_CLICKED)
    return false;
  switch (control) {
  case kViewButton:
    view_->cycle_view();
    show_view_name();
    return true;
  case kExpRadio:
    if (is_button_checked(kExpRadio))
      trust_step(TRUST_TEST);
    return true;
  case kCurrRadio:
    if (is_button_checked(kCurrRadio))
      trust_step(TRUST_CURR);
    return true;
  case kKeepRadio:
    if (is_button_checked(kKeepRadio)) {
      PackageDatabase::instance().keep_installed_versions();
      view_->refresh();
    }
    return true;
  case kHideObsolete:
    view_->set_show_obsolete(!is_button_checked(kHideObsolete));
    return true;
  case kClearButton:
    set_control_text(window_, kSearchEdit, "");
    if (!view_->search().empty()) {
      view_->set_search("");
      view_->set_view(view_->view());
    }
    return true;
  default:
    return false;
  }
}

void ChooserPage::trust_step(int trust) {
  set_busy();
  PackageDatabase &db = PackageDatabase::instance();
  view_->set_trust(trust);
  select_all_requirements(db, trust);
  view_->refresh();
  DependencyResolver::instance().choose_trust(trust);
  clear_busy();
}

void ChooserPage::placement_step(bool entering) {
  if (unattended_mode() == 1 || !sheet_window)
    return;
  SheetPlacement window;
  if (entering)
    placement_.enter(window);
  else
    placement_.leave(window);
}
