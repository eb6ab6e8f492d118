// The source page (202): install from the internet, download only, or install from a local
// directory.
#pragma once

#include "gui/property_page_win32.h"

class SourcePage : public PropertyPage {
public:
  bool create();
  void handle_activate() override;
  void handle_deactivate() override;
  int handle_next() override;
  int handle_back() override;
  int handle_unattended() override { return handle_next(); }
};
