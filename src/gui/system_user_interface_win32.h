// The program's own face towards the person running it: the system's message boxes, the login
// dialogs 206 (proxy), 207 (server) and 208 (FTP), and the packages' one-time notices. The entry
// installs it before the first box.
#pragma once

#include <windows.h>

#include "frame/user_interface.h"

class SystemUserInterface : public UserInterface {
public:
  int show_box(HWND owner, const std::string &text, const char *caption, unsigned type) override;
  // Cancelling the dialog, or a dialog that cannot be shown, ends the run with status 1.
  bool ask_login(int dialog, std::optional<std::string> &user, std::optional<std::string> &password) override;
  void package_notice(const std::string &id, const std::string &text) override;
};

SystemUserInterface &system_user_interface();

// The window that boxes without an owner of their own belong to (the wizard while it runs), so
// that a worker's box never opens behind it; nullptr for none.
void set_default_box_owner(HWND owner);
