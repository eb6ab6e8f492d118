// The wizard: a modal, resizable property sheet over the pages in sheet order.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <vector>

#include "gui/window_win32.h"

class PropertyPage;
struct RunOutcome;

// The sheet's window while it runs; message boxes of workers are owned by it.
extern HWND sheet_window;

class PropSheet : public Window {
public:
  // outcome is the run's, which the pages set the closing message of.
  explicit PropSheet(RunOutcome &outcome) : outcome_(outcome) {}
  RunOutcome &outcome() const { return outcome_; }

  void add_page(PropertyPage *page);
  // Runs the wizard; true after it closed.
  virtual bool run_sheet(Window *parent);
  void set_active_page(int template_number);
  void set_buttons(DWORD flags);
  void press_button(int button);
  void select_page(int index);
  // The sheet window becomes this object's window.
  void adopt_window(HWND window);
  void fit_page(HWND page_window);

  // Called by a page as it becomes current.
  void page_activating(PropertyPage &page, HWND sheet);
  // An unattended run that reached a page it cannot pass: logs why and ends with status 1.
  [[noreturn]] void stop_unattended_run(PropertyPage &page);
  // Closes the wizard without asking, once a cancelled worker has stopped.
  void close_after_cancel();

private:
  RunOutcome &outcome_;
  std::vector<PropertyPage *> pages_;
  std::vector<HPROPSHEETPAGE> handles_;
};

// The worker whose Cancel the sheet must wait for, as far as the sheet needs to know.
class CancelTarget {
public:
  virtual ~CancelTarget() = default;
  virtual bool worker_running() const = 0;
  // Cancel was confirmed while the worker runs: it is told to stop at its next safe point.
  virtual void cancel_worker() = 0;
};
void set_cancel_target(CancelTarget *target);
