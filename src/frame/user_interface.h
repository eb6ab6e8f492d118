// How the libraries reach the person running the program: boxes (questions, notes, fatal
// errors), login requests and the one-time notices of packages. The front end installs its own at
// start-up; tests install a scripted one. The libraries call it only through the message routine
// (messages.h), the login requests (net/credentials.h) and the package entries, which log what
// they ask and answer an unattended run by themselves: an implementation only ever sees what a
// person must answer. Ending the run over an answer is the front end's decision, never the
// libraries'.
#pragma once

#include <optional>
#include <string>

#include "frame/win32_types.h"

// With nobody there to answer (nothing installed), a box is written to standard error and
// answers as if dismissed, and no login is entered.
class UserInterface {
public:
  virtual ~UserInterface() = default;
  // Shows a box and returns the button pressed.
  virtual int show_box(const std::string &text, const char *caption, unsigned type);
  // Shows login dialog 206 (proxy), 207 (server) or 208 (FTP) filled with the pair; true when a
  // user name was entered, which then is in user (and the password, maybe none, in password).
  virtual bool ask_login(int dialog, std::optional<std::string> &user, std::optional<std::string> &password);
  // A package that brings a notice was picked: id names the notice, text is what it says.
  virtual void package_notice(const std::string &id, const std::string &text);
};

UserInterface &user_interface();
// nullptr leaves nobody there to answer.
void set_user_interface(UserInterface *ui);

// How the run was started: 0 attended, 1 unattended (--quiet-mode), 2 chooser only
// (--package-manager). The front end sets it at start-up, before the first box that such a run
// must not wait on; the libraries only read it. The one change after that is the wizard's: a
// chooser-only run that shows a page for the user's own choice becomes attended. In a run that is
// not attended the message routine, the login requests and the package notices answer by
// themselves.
int unattended_mode();
void set_unattended_mode(int mode);
