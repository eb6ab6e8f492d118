// The source page (202): install from the internet, download only, or install from a local
// directory.
#pragma once

#include "gui/property_page_win32.h"

class SourcePage : public PropertyPage {
public:
  // install_source is the run's choice of how it obtains packages, which the page shows and sets.
  explicit SourcePage(int &install_source) : install_source_(install_source) {}
  bool create();
  bool handle_command(int control, HWND control_window, int code) override;
  void handle_activate() override;
  void handle_deactivate() override;
  int handle_next() override;
  int handle_back() override;
  int handle_unattended() override { return handle_next(); }

private:
  void take_source();

  int &install_source_;
};
