#include "gui/wizard_pages_win32.h"

#include "frame/state.h"
#include "gui/dialog_helpers_win32.h"
#include "gui/progress_page_win32.h"
#include "gui/prop_sheet_win32.h"
#include "gui/wizard_messages.h"
#include "net/mirror_site.h"
#include "packages/install_source.h"

namespace {

const PageLayoutRule kChooserRules[] = {{586, Stay, Stay}, {585, Stay, Stay}, {558, Move, Stay}, {533, Move, Stay},
                                        {532, Move, Stay}, {531, Move, Stay}, {530, Move, Stay}, {547, Move, Stay},
                                        {535, Stretch, Stretch}, {575, Stay, Move}, {0, Stay, Stay}};
const PageLayoutRule kResultsRules[] = {{589, Stretch, Stretch}, {0, Stay, Stay}};

// A page that wants a long step hands it to the progress page and moves there.
int run_on_progress_page(int task) {
  progress_page().set_progress_task(task);
  return kProgressPage;
}

} // namespace

int ConnectionPage::handle_next() { return run_on_progress_page(MSG_RUN_MIRROR_LIST); }

int SitePage::handle_next() { return run_on_progress_page(MSG_RUN_CATALOGUE); }

int SitePage::handle_unattended() { return selected_sites.empty() ? -2 : handle_next(); }

ChooserPage::ChooserPage() { add_layout(kChooserRules); }

int ChooserPage::handle_next() { return run_on_progress_page(MSG_RUN_DEPENDENCY_CHECK); }

int ChooserPage::handle_back() { return install_source == local_install ? kLocalDirPage : kSitePage; }

int ChooserPage::handle_unattended() { return unattended_mode == 2 ? -1 : handle_next(); }

PostInstallResultsPage::PostInstallResultsPage() { add_layout(kResultsRules); }

void PostInstallResultsPage::handle_init() { set_control_font(589, "MS Shell Dlg", 10, FW_NORMAL); }

void PostInstallResultsPage::handle_activate() { set_control_text(window(), 589, results_); }

int PostInstallResultsPage::handle_next() { return kDesktopPage; }

int PostInstallResultsPage::handle_back() { return kChooserPage; }
