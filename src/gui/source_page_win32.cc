#include "gui/source_page_win32.h"

#include "frame/log.h"
#include "frame/program_options.h"
#include "gui/dialog_helpers_win32.h"
#include "gui/opening_pages.h"
#include "packages/install_source.h"

namespace {

const int kSources[] = {download_only, internet_install, local_install, 0};

} // namespace

bool SourcePage::create() { return create_page(202); }

void SourcePage::take_source() {
  if (int checked = checked_radio(window(), kSources))
    install_source_ = checked;
}

bool SourcePage::handle_command(int control, HWND, int code) {
  if (control >= download_only && control <= local_install && code == BN_CLICKED)
    take_source();
  return false;
}

void SourcePage::handle_activate() {
  install_source_ = source_on_activation(DownloadOption, LocalInstallOption, install_source_);
  check_radio(window(), kSources, install_source_);
  const int checked = checked_radio(window(), kSources);
  if (checked != download_only && checked != local_install)
    check_radio(window(), kSources, internet_install);
}

void SourcePage::handle_deactivate() {
  Log(LogLevel::Plain) << "source: " << source_log_name(install_source_) << end_log;
}

int SourcePage::handle_next() {
  take_source();
  return 0;
}

int SourcePage::handle_back() {
  take_source();
  return 0;
}
