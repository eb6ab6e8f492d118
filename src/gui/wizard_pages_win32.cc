#include "gui/wizard_pages_win32.h"

#include "gui/dialog_helpers_win32.h"
#include "gui/progress_page_win32.h"
#include "gui/prop_sheet_win32.h"
#include "gui/wizard_messages.h"

namespace {

const PageLayoutRule kResultsRules[] = {{589, Stretch, Stretch}, {0, Stay, Stay}};

} // namespace

PostInstallResultsPage::PostInstallResultsPage() { add_layout(kResultsRules); }

void PostInstallResultsPage::handle_init() { set_control_font(589, "MS Shell Dlg", 10, FW_NORMAL); }

void PostInstallResultsPage::handle_activate() { set_control_text(window(), 589, results_); }

int PostInstallResultsPage::handle_next() { return kDesktopPage; }

int PostInstallResultsPage::handle_back() { return kChooserPage; }
