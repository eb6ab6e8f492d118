#include "gui/source_page_win32.h"

#include "frame/log.h"
#include "frame/program_options.h"
#include "gui/dialog_helpers_win32.h"
#include "gui/opening_pages.h"
#include "packages/install_source.h"

namespace {

const int kSources[] = {download_only, internet_install, local_install, 0};

void take_source(HWND page) {
  if (int checked = checked_radio(page, kSources))
    install_source = checked;
}

BOOL command_hook(HWND page, int control, HWND, UINT code) {
  if (control >= download_only && control <= local_install && code == BN_CLICKED)
    take_source(page);
  return FALSE;
}

} // namespace

bool SourcePage::create() { return create_page(command_hook, 202); }

void SourcePage::handle_activate() {
  install_source = source_on_activation(DownloadOption, LocalInstallOption, install_source);
  check_radio(window(), kSources, install_source);
  const int checked = checked_radio(window(), kSources);
  if (checked != download_only && checked != local_install)
    check_radio(window(), kSources, internet_install);
}

void SourcePage::handle_deactivate() {
  Log(LogLevel::Plain) << "source: " << source_log_name(install_source) << end_log;
}

int SourcePage::handle_next() {
  take_source(window());
  return 0;
}

int SourcePage::handle_back() {
  take_source(window());
  return 0;
}
