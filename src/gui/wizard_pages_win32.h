// The wizard's pages, as the page flow moves between them. What a page checks, shows and stores
// on its way is each page's own and grows with it; here is where each one leads.
#pragma once

#include <string>
#include <vector>

#include "gui/chooser_page_win32.h"
#include "gui/property_page_win32.h"

class PostInstallResultsPage : public PropertyPage {
public:
  PostInstallResultsPage();
  bool create() { return create_page(222); }
  // The post-install worker's list of failed scripts; set before the page is shown.
  void set_results(const std::string &text) { results_ = text; }
  void handle_init() override;
  void handle_activate() override;
  int handle_next() override;
  // Back goes to the chooser, as from the last page: the progress page behind this one has run
  // the scripts already.
  int handle_back() override;
  int handle_unattended() override { return 0; }

private:
  std::string results_;
};
