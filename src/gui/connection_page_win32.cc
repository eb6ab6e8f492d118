#include "gui/connection_page_win32.h"

#include "frame/log.h"
#include "frame/program_options.h"
#include "frame/user_interface.h"
#include "gui/dialog_helpers_win32.h"
#include "gui/progress_page_win32.h"
#include "gui/prop_sheet_win32.h"
#include "gui/unattended_end.h"
#include "gui/wizard_messages.h"
#include "transports/connection_settings.h"
#include "net/mirror_site.h"
#include "transports/netio.h"

namespace {

const int kMethods[] = {kNetMethodSystem, kNetMethodDirect, kNetMethodProxy, 0};

} // namespace

void ConnectionPage::handle_init() {
  apply_proxy_option(connection_, ProxyOption.value());
  if (loading_) {
    check_radio(window(), kMethods, connection_.method);
    set_control_text(window(), 514, connection_.proxy_host.value_or(""));
    set_control_int(window(), 515, connection_.proxy_port == 0 ? 80 : connection_.proxy_port);
    loading_ = false;
    // A port of 0 is shown as 80: what the page shows is what Next takes.
    read_controls();
    update_page();
  }
  if (!is_button_checked(kNetMethodSystem) && !is_button_checked(kNetMethodProxy)) {
    check_radio(window(), kMethods, kNetMethodDirect);
    read_controls();
    update_page();
  }
}

void ConnectionPage::read_controls() {
  if (loading_)
    return;
  connection_.method = checked_radio(window(), kMethods);
  const std::string host = control_text(window(), 514);
  connection_.proxy_host = host.empty() ? std::nullopt : std::optional<std::string>(host);
  connection_.proxy_port = control_int(window(), 515);
}

void ConnectionPage::update_page() {
  const int method = checked_radio(window(), kMethods);
  owner()->set_buttons(connection_can_go_on(method, connection_.proxy_host, connection_.proxy_port) ? (PSWIZB_BACK | PSWIZB_NEXT)
                                                                                    : PSWIZB_BACK);
  const bool proxy = method == kNetMethodProxy;
  EnableWindow(GetDlgItem(window(), 514), proxy);
  EnableWindow(GetDlgItem(window(), 515), proxy);
}

bool ConnectionPage::handle_command(int control, HWND, int) {
  if (control < kNetMethodSystem || control > 515)
    return false;
  read_controls();
  update_page();
  return true;
}

int ConnectionPage::handle_back() {
  read_controls();
  return 0;
}

int ConnectionPage::handle_next() {
  read_controls();
  // Next is off while the proxy is unusable; Enter in an edit box still gets here.
  if (!connection_can_go_on(connection_.method, connection_.proxy_host, connection_.proxy_port))
    return -1;
  Log(LogLevel::Plain) << "net: " << net_method_name(connection_.method) << end_log;
  progress_page().set_progress_task(MSG_RUN_MIRROR_LIST);
  return kProgressPage;
}

int ConnectionPage::handle_unattended() {
  read_controls();
  const std::string stop = connection_unattended_stop(mirrors_.list_failed, connection_.method, connection_.proxy_host, connection_.proxy_port);
  if (stop.empty())
    return handle_next();
  if (unattended_mode() == 1)
    end_unattended_run(owner()->outcome(), stop);
  // A chooser-only run has the user there: the page waits for a change.
  Log(LogLevel::Plain) << stop << end_log;
  return -2;
}
