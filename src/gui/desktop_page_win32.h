// The last page (219): how the run ended, and the boxes for a terminal shortcut on the desktop and
// in the start menu, made when the wizard finishes.
#pragma once

#include <string>

#include "gui/desktop_page.h"
#include "gui/property_page_win32.h"

struct IShellLinkW;
struct PackageTarget;

class DesktopSetupPage : public PropertyPage {
public:
  // install_for is the run's choice of whom it installs for (525 all users); the shortcuts are
  // those of the architecture installed of packages.
  DesktopSetupPage(const int &install_for, const PackageTarget &packages);
  bool create() { return create_page(219); }
  // The wizard run's shell-link object (not owned); without one Finish makes its own.
  void set_shell_link(IShellLinkW *link) { shell_link_ = link; }

  void handle_init() override;
  void handle_activate() override;
  bool handle_command(int control, HWND control_window, int code) override;
  int handle_back() override;
  bool handle_finish() override;
  // Finishes the wizard by itself in every unattended mode.
  int handle_unattended() override;
  bool waits_by_itself() const override { return true; }
  bool handle_app_message(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
  void store_choices();

  const int &install_for_;
  const PackageTarget &packages_;
  DesktopChoices choices_;
  IShellLinkW *shell_link_ = nullptr;
  // Titles 552 and 584 while a download-only run shows its own.
  bool texts_saved_ = false;
  std::string saved_title_, saved_subtitle_;
};
