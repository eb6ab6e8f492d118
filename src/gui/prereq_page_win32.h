// The dependency confirmation page (220): the packages the chosen ones require but that are not
// selected, and whether to select them.
#pragma once

#include "gui/property_page_win32.h"

class PrereqPage : public PropertyPage {
public:
  PrereqPage();
  bool create() { return create_page(220); }
  void handle_init() override;
  void handle_activate() override;
  int handle_next() override;
  int handle_back() override;
  int handle_unattended() override;
};
