// One wizard page built from a dialog template. A page's Next, Back and unattended steps return
// the page to go to: 0 the neighbour in sheet order, -1 stay, else a template number.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <string>

#include "gui/layout_rules.h"
#include "gui/window_win32.h"

class PropSheet;

typedef BOOL (*PageMessageHook)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
typedef BOOL (*PageCommandHook)(HWND window, int control, HWND control_window, UINT code);

class PropertyPage : public Window {
public:
  PropertyPage();

  virtual INT_PTR handle_dialog_message(UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool handle_mouse_wheel(UINT message, WPARAM wparam, LPARAM lparam);
  bool create_page(int template_number);
  bool create_page(PageCommandHook command_hook, int template_number);
  virtual bool create_page(PageMessageHook message_hook, PageCommandHook command_hook, int template_number);
  virtual void handle_init() {}
  virtual void handle_activate() {}
  virtual bool is_wanted() const { return true; }
  virtual void handle_deactivate() {}
  virtual int handle_next() { return 0; }
  virtual int handle_back() { return 0; }
  virtual bool handle_finish() { return true; }
  // Asked when the page becomes current in an unattended or chooser-only run.
  virtual int handle_unattended() { return -2; }
  // A page that is shown in an unattended run but goes on by itself (it waits for its worker,
  // or finishes the run); any other page that would show itself stops such a run.
  virtual bool waits_by_itself() const { return false; }

  // The page's template number.
  int id() const { return template_number_; }
  PROPSHEETPAGEA &record() { return record_; }
  void set_owner(PropSheet *owner) { owner_ = owner; }
  PropSheet *owner() const { return owner_; }
  void set_first(bool first) { is_first_ = first; }
  void set_last(bool last) { is_last_ = last; }
  // Makes the static control open url when clicked.
  void make_link(int control, const std::string &url);
  bool is_button_checked(int control) const;

protected:
  void add_layout(const PageLayoutRule *table) { layout_.add(table); }

private:
  INT_PTR activate(NMHDR *notification);
  void set_result(LONG_PTR result);
  void apply_layout();

  PROPSHEETPAGEA record_ = {};
  PageMessageHook message_hook_ = nullptr;
  PageCommandHook command_hook_ = nullptr;
  PropSheet *owner_ = nullptr;
  bool is_first_ = false;
  bool is_last_ = false;
  int template_number_ = 0;
  ControlLayout layout_;
};

// Moves and stretches a dialog's (or the sheet's) controls by the rules for a size change d, e.
void apply_layout_rules(HWND dialog, const ControlLayout &layout, int d, int e);
// A layout pass: the first one records the client size, later ones follow its changes.
void run_layout_pass(HWND dialog, ControlLayout &layout);
