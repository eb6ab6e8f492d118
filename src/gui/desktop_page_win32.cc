#include "gui/desktop_page_win32.h"

#include "frame/log.h"
#include "frame/package_target.h"
#include "frame/program_module_win32.h"
#include "frame/program_options.h"
#include "frame/run_outcome.h"
#include "frame/system.h"
#include "gui/dialog_helpers_win32.h"
#include "gui/prop_sheet_win32.h"
#include "gui/wizard_messages.h"
#include "install/desktop_setup_win32.h"
#include "io/io_stream.h"
#include "io/mount.h"
#include "packages/install_source.h"

namespace {

const PageLayoutRule kDesktopRules[] = {{581, Stretch, Move}, {583, Stay, Move}, {582, Stay, Move}, {0, Stay, Stay}};
const int kDesktopBoxes[] = {kDesktopBox, 0};
const int kStartMenuBoxes[] = {kStartMenuBox, 0};

bool shortcut_exists(const std::string &name) { return !name.empty() && io_stream::exists("file://" + name); }

std::string verbose_log_name() {
  const LogFile *log = dynamic_cast<const LogFile *>(&LogSingleton::GetInstance());
  return log ? log->log_file_name(1) : std::string();
}

} // namespace

DesktopSetupPage::DesktopSetupPage(const int &install_for, const PackageTarget &packages)
    : install_for_(install_for), packages_(packages) {
  add_layout(kDesktopRules);
}

void DesktopSetupPage::handle_init() { set_control_font(582, "MS Shell Dlg", 8, FW_BOLD); }

void DesktopSetupPage::handle_activate() {
  const bool download = install_source == download_only;
  DesktopDefaults defaults;
  defaults.no_shortcuts = NoShortcutsOption;
  defaults.no_startmenu = NoStartMenuOption;
  defaults.no_desktop = NoDesktopOption;
  defaults.download_only = download;
  if (!defaults.no_shortcuts && !download) {
    const bool all_users = install_for_ == 525;
    const bool is_64bit = packages_.is_64bit;
    defaults.start_menu_link_exists =
        !defaults.no_startmenu && shortcut_exists(start_menu_shortcut(all_users, is_64bit));
    defaults.desktop_link_exists = !defaults.no_desktop && shortcut_exists(desktop_shortcut(all_users, is_64bit));
  }
  choices_ = default_desktop_choices(defaults);

  EnableWindow(GetDlgItem(window_, kDesktopBox), !download);
  EnableWindow(GetDlgItem(window_, kStartMenuBox), !download);
  if (download) {
    if (!texts_saved_) {
      saved_title_ = control_text(window_, 552);
      saved_subtitle_ = control_text(window_, 584);
      texts_saved_ = true;
    }
    set_control_text(window_, 552, kDownloadOnlyTitle);
    set_control_text(window_, 584, kDownloadOnlySubtitle);
  } else if (texts_saved_) {
    set_control_text(window_, 552, saved_title_);
    set_control_text(window_, 584, saved_subtitle_);
  }
  check_radio(window_, kDesktopBoxes, choices_.desktop);
  check_radio(window_, kStartMenuBoxes, choices_.start_menu);

  std::string closing;
  const int closing_message = owner()->outcome().closing_message;
  if (closing_message != 0 && system_load_string(static_cast<unsigned>(closing_message), closing))
    set_control_text(window_, 583, closing_status_text(closing, verbose_log_name()));
}

void DesktopSetupPage::store_choices() {
  choices_.desktop = checked_radio(window_, kDesktopBoxes);
  choices_.start_menu = checked_radio(window_, kStartMenuBoxes);
}

bool DesktopSetupPage::handle_command(int control, HWND, int) {
  if (control == kDesktopBox || control == kStartMenuBox)
    store_choices();
  return false;
}

int DesktopSetupPage::handle_back() {
  store_choices();
  return kChooserPage;
}

bool DesktopSetupPage::handle_finish() {
  store_choices();
  if (install_source != download_only && !desktop_setup(choices_.start_menu != 0, choices_.desktop != 0,
                                                        install_for_ == 525, shell_link_, program_module(),
                                                        packages_.is_64bit))
    LogSingleton::GetInstance().exit(1);
  return true;
}

int DesktopSetupPage::handle_unattended() {
  post_message(MSG_UNATTENDED_FINISH);
  return -1;
}

bool DesktopSetupPage::handle_app_message(UINT message, WPARAM, LPARAM) {
  if (message != MSG_UNATTENDED_FINISH)
    return false;
  owner()->press_button(PSBTN_FINISH);
  return true;
}
