// The splash page (200): what the program is, its version and the project's site.
#pragma once

#include "gui/property_page_win32.h"

struct PackageTarget;

class SplashPage : public PropertyPage {
public:
  // The version shown names the architecture installed of packages.
  explicit SplashPage(const PackageTarget &packages);
  bool create() { return create_page(200); }
  void handle_init() override;
  int handle_unattended() override { return 0; }

private:
  const PackageTarget &packages_;
};
