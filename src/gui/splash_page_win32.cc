#include "gui/splash_page_win32.h"

#include "frame/package_target.h"
#include "frame/version.h"
#include "gui/dialog_helpers_win32.h"
#include "gui/opening_pages.h"

namespace {

const PageLayoutRule kSplashRules[] = {{571, Stretch, Stretch}, {572, Stay, Move}, {529, Stay, Move},
                                       {573, Stay, Move},       {561, Stay, Move}, {0, Stay, Stay}};

} // namespace

SplashPage::SplashPage(const PackageTarget &packages) : packages_(packages) { add_layout(kSplashRules); }

void SplashPage::handle_init() {
  set_control_text(window(), 529, splash_version_text(setup_version, packages_.is_64bit));
  set_control_font(529, "Arial", 10, FW_BOLD);
  make_link(561, kProjectSite);
}
