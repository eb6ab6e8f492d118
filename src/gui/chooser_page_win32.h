// The chooser page (213): every package's initial action, then the list of packages with the
// search box, Keep/Curr/Exp, the view switch and the obsolete-package switch. While it is current
// the wizard is maximised, or placed as the user left it on this page in an earlier run.
#pragma once

#include <windows.h>

#include <memory>

#include "gui/chooser_placement.h"
#include "gui/pick_view_win32.h"
#include "gui/property_page_win32.h"

struct PackageTarget;
class CommandLineRequests;

class ChooserPage : public PropertyPage {
public:
  // Reads "chooser_window_settings" from the run's settings store, when there is one. The
  // packages' files are looked for in the local package directory of packages; install_source is
  // the run's choice of how it obtains packages; requests are the packages the command line names.
  ChooserPage(const PackageTarget &packages, const int &install_source, const CommandLineRequests &requests);
  // Writes it back when the user changed the placement.
  ~ChooserPage() override;

  bool create() { return create_page(213); }
  void handle_init() override;
  void handle_activate() override;
  int handle_next() override;
  int handle_back() override;
  // A chooser-only run stops here for the user; an unattended one goes on at once.
  int handle_unattended() override;
  bool handle_command(int control, HWND control_window, int code) override;
  // The wheel scrolls the list wherever it turns on the page.
  bool handle_mouse_wheel(UINT message, WPARAM wparam, LPARAM lparam) override;

  // The list, once the page was first shown.
  PickView *view() const { return view_.get(); }
  const ChooserPlacementState &placement() const { return placement_; }

private:
  const PackageTarget &packages_;
  const CommandLineRequests &requests_;

  void trust_step(int trust);
  void placement_step(bool entering);
  void show_view_name();
  void search_changed();

  const int &install_source_;
  std::unique_ptr<PickView> view_;
  ChooserPlacementState placement_;
  // handle_init has just measured the list: the first activation need not do it again.
  bool just_measured_ = false;
};
