// The mirror page (204): the sites of the published list and the user's own, one or more of
// which the user picks; and the warning about chosen sites that the list has dropped (221).
#pragma once

#include "gui/property_page_win32.h"

struct ConnectionSettings;
struct MirrorState;

class SitePage : public PropertyPage {
public:
  // mirrors are the run's, which the page lists and chooses from.
  explicit SitePage(MirrorState &mirrors);
  bool create() { return create_page(204); }
  void handle_init() override;
  void handle_activate() override;
  bool handle_command(int control, HWND control_window, int code) override;
  int handle_back() override;
  int handle_next() override;
  // With no site chosen an unattended run has nothing to fetch from.
  int handle_unattended() override;

private:
  void fill_list();
  void update_buttons();
  void store_selection();
  int selected_count() const;

  MirrorState &mirrors_;
};

// Makes the mirror-list worker ("site") run the real body for the run's mirrors over its
// connection, the list fetched unless only_site, its box owned by the progress page.
void install_mirror_list_body(MirrorState &mirrors, bool only_site, const ConnectionSettings &connection);
