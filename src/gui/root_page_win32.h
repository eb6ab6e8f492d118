// The root page (201): where Zelvan is installed, and for whom.
#pragma once

#include <string>

#include "gui/property_page_win32.h"
#include "gui/target_check.h"

// The width of the installation under the root: its library's image, else the system's word on
// its small program; unknown when neither can be read.
ImageWidth installed_target_width(const std::string &root);

struct PackageTarget;

class RootPage : public PropertyPage {
public:
  // install_for is the run's choice of whom it installs for, which the page shows and sets; the
  // root is read and checked for the architecture installed of packages.
  RootPage(int &install_for, const PackageTarget &packages);
  bool create() { return create_page(201); }
  // A download-only run installs nothing, so it needs no root.
  bool is_wanted() const override;
  void handle_init() override;
  bool handle_command(int control, HWND control_window, int code) override;
  int handle_next() override;
  int handle_back() override;
  int handle_unattended() override;

private:
  void store();

  int &install_for_;
  const PackageTarget &packages_;
  std::string starting_root_;
  std::string refusal_;
};
