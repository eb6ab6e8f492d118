// The antivirus page (218): offers to stop, for the length of the run, the one antivirus service
// known to upset an installation. Shown only when that service was found running.
#pragma once

#include <memory>

#include "gui/opening_pages.h"
#include "gui/property_page_win32.h"

// Looks for the service through the service control manager; nullptr (after a log line saying
// why) when it is missing, cannot be controlled or is stopped already.
std::unique_ptr<ServiceControl> detect_antivirus_service();

class AntivirusPage : public PropertyPage {
public:
  // Runs the detection unless a service was given already, then makes the page.
  bool create();
  bool is_wanted() const override { return antivirus().found(); }
  void handle_activate() override;
  void handle_deactivate() override;
  int handle_next() override;
  int handle_back() override;
  int handle_unattended() override;
};
