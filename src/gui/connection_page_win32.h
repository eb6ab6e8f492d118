// The connection page (205): the system's internet settings, a direct connection or an HTTP/FTP
// proxy. Next fetches the mirror list behind the progress page.
#pragma once

#include "gui/property_page_win32.h"

struct ConnectionSettings;
struct MirrorState;

class ConnectionPage : public PropertyPage {
public:
  // The run's connection, which the page chooses, and its mirrors: the page knows whether their
  // list could be had.
  ConnectionPage(ConnectionSettings &connection, const MirrorState &mirrors)
      : connection_(connection), mirrors_(mirrors) {}
  bool create() { return create_page(205); }
  void handle_init() override;
  // The sheet sets Back and Next on every activation; a proxy without a usable address takes
  // Next away again.
  void handle_activate() override { update_page(); }
  bool handle_command(int control, HWND control_window, int code) override;
  int handle_back() override;
  int handle_next() override;
  // Like Next, unless the mirror list could not be had or the proxy cannot be used: an
  // unattended run would only come back here.
  int handle_unattended() override;

private:
  void read_controls();
  void update_page();

  ConnectionSettings &connection_;
  const MirrorState &mirrors_;
  // Filling the controls changes them; those changes are not the user's.
  bool loading_ = true;
};
