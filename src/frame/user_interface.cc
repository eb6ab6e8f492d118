#include "frame/user_interface.h"

#include <cstdio>

namespace {

UserInterface nobody_there;
UserInterface *installed = nullptr;
int mode = 0;

} // namespace

int UserInterface::show_box(const std::string &text, const char *caption, unsigned) {
  std::fprintf(stderr, "[%s] %s\n", caption, text.c_str());
  return IDCANCEL;
}

bool UserInterface::ask_login(int, std::optional<std::string> &, std::optional<std::string> &) { return false; }

void UserInterface::package_notice(const std::string &, const std::string &) {}

UserInterface &user_interface() { return installed ? *installed : nobody_there; }

void set_user_interface(UserInterface *ui) { installed = ui; }

int unattended_mode() { return mode; }

void set_unattended_mode(int run_mode) { mode = run_mode; }
