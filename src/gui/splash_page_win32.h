// The splash page (200): what the program is, its version and the project's site.
#pragma once

#include "gui/property_page_win32.h"

class SplashPage : public PropertyPage {
public:
  SplashPage();
  bool create() { return create_page(200); }
  void handle_init() override;
  int handle_unattended() override { return 0; }
};
