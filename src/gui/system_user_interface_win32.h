// The program's own face towards the person running it: the system's message boxes, the login
// dialogs 206 (proxy), 207 (server) and 208 (FTP), and the packages' one-time notices. The entry
// installs it before the first box.
#pragma once

#include <windows.h>

#include "frame/user_interface.h"
#include "gui/box_owner_win32.h"

class SystemUserInterface : public UserInterface {
public:
  // Every box belongs to the default owner.
  int show_box(const std::string &text, const char *caption, unsigned type) override;
  // Cancelling the dialog, or a dialog that cannot be shown, ends the run with status 1.
  bool ask_login(int dialog, std::optional<std::string> &user, std::optional<std::string> &password) override;
  void package_notice(const std::string &id, const std::string &text) override;
};

SystemUserInterface &system_user_interface();
