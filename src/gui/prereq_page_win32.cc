#include "gui/prereq_page_win32.h"

#include "frame/page_numbers.h"
#include "frame/user_interface.h"
#include "gui/dialog_helpers_win32.h"
#include "gui/prereq_choice.h"
#include "gui/progress_page_win32.h"
#include "gui/prop_sheet_win32.h"
#include "gui/wizard_messages.h"
#include "gui/worker_outcomes.h"
#include "packages/dependency_resolver.h"
#include "packages/install_source.h"
#include "packages/package_db.h"

namespace {

const PageLayoutRule kPrereqRules[] = {{578, Stay, Move}, {577, Stretch, Stretch}, {0, Stay, Stay}};

} // namespace

PrereqPage::PrereqPage(const int &install_source) : install_source_(install_source) { add_layout(kPrereqRules); }

int PrereqPage::fetch_or_install() {
  progress_page().set_progress_task(install_source_ == local_install ? MSG_RUN_INSTALL : MSG_RUN_DOWNLOAD);
  return kProgressPage;
}

void PrereqPage::handle_init() {
  CheckDlgButton(window(), 578, BST_CHECKED);
  set_control_font(577, "MS Shell Dlg", 10, FW_NORMAL);
}

void PrereqPage::handle_activate() {
  set_control_text(window(), 577, DependencyResolver::instance().missing_report());
  // Posted to the sheet, which owns the focus and sets its own once the activation is over.
  PostMessageA(GetParent(window()), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(window(), 578)), TRUE);
}

int PrereqPage::handle_next() {
  if (!accept_missing_dependencies(is_button_checked(578), install_source_))
    return -1;
  return fetch_or_install();
}

int PrereqPage::handle_back() { return kChooserPage; }

int PrereqPage::handle_unattended() {
  if (unattended_mode() == 2)
    return -1;
  select_missing_dependencies_unattended(owner()->outcome(), install_source_);
  log_unattended_plan(PackageDatabase::instance());
  return fetch_or_install();
}
