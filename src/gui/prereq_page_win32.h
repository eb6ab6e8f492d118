// The dependency confirmation page (220): the packages the chosen ones require but that are not
// selected, and whether to select them.
#pragma once

#include "gui/property_page_win32.h"

class PrereqPage : public PropertyPage {
public:
  // install_source is the run's choice of how it obtains packages.
  explicit PrereqPage(const int &install_source);
  bool create() { return create_page(220); }
  void handle_init() override;
  void handle_activate() override;
  int handle_next() override;
  int handle_back() override;
  int handle_unattended() override;

private:
  // After the dependencies are settled: the install for a local directory, else the download.
  int fetch_or_install();

  const int &install_source_;
};
