// The progress page (216): every long step runs on a worker thread behind it. A page that wants
// a step stores its start message here and moves to 216; the page starts the worker when shown
// and, on the worker's completion message, moves the wizard on.
#pragma once

#include <windows.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/progress.h"
#include "gui/prop_sheet_win32.h"
#include "gui/property_page_win32.h"
#include "gui/worker_outcomes.h"

class ThreeBarProgressPage : public PropertyPage, public Progress, public CancelTarget {
public:
  static const ULONGLONG kRepaintInterval = 50; // milliseconds

  ThreeBarProgressPage();
  bool create();

  // Called from worker threads. A worker never waits for the window's thread (under Wine each
  // such round trip costs the worker far more than the report is worth): the bars' positions are
  // posted, the texts left for it to take (MSG_PROGRESS_TEXTS), in the order they were given.
  // A report that changes nothing on the screen sends nothing, and the file line and the bars,
  // which an extraction or a digest changes many times a second, follow at most kRepaintInterval
  // apart (a cleared line, and a bar at 0 or 100 percent, at once).
  void set_action_text(const std::string &text) override;
  void set_package_text(const std::string &text) override;
  void set_file_text(const std::string &text) override;
  void set_bar_label(const std::string &text) override;
  void set_package_bar(int64_t done, int64_t total) override;
  void set_total_bar(int64_t done, int64_t total) override;
  void set_disk_bar(uint32_t done, uint32_t total) override;
  void show_single_bar(bool single) override;
  void set_progress_task(int message) { progress_task_ = message; }
  // The run's choice of how it obtains packages, which decides where the dependency check and a
  // failed catalogue load lead; given before the sheet runs.
  void set_install_source(const int &install_source) { install_source_ = &install_source; }
  int install_source() const { return *install_source_; }

  void handle_init() override;
  void handle_activate() override;
  // Passed over once its task has run, so that going back never runs a step twice.
  bool is_wanted() const override { return progress_task_ != 0; }
  int handle_unattended() override { return -1; }
  bool waits_by_itself() const override { return true; }
  bool handle_app_message(UINT message, WPARAM wparam, LPARAM lparam) override;

  bool worker_running() const override { return worker_ != nullptr; }
  void cancel_worker() override;
  // Waits until the last worker has ended; the wizard's teardown must not run beside it.
  void wait_for_worker();

private:
  void start_worker(int message);
  void worker_finished();
  bool on_window_thread() const;
  // Sends the text unless the control shows it already.
  void show_text(HWND control, std::optional<std::string> &shown, const std::string &text);
  void show_pending_texts();

  HWND action_ = nullptr, package_ = nullptr, file_ = nullptr;
  HWND package_bar_ = nullptr, total_bar_ = nullptr, disk_bar_ = nullptr;
  HWND bar_label_ = nullptr, total_label_ = nullptr, disk_label_ = nullptr;
  // What the controls show now: nothing known, or a bar at -1, until set since they were made.
  std::optional<std::string> action_shown_, package_shown_, file_shown_, bar_label_shown_;
  struct ShownBar {
    int percent = -1;
    ULONGLONG at = 0;
  };
  bool show_percent(HWND bar, ShownBar &shown, int percent);
  ShownBar package_percent_, total_percent_, disk_percent_;
  ULONGLONG file_shown_at_ = 0;
  int progress_task_ = 0;
  const int *install_source_ = nullptr;
  // What is left of an unattended run's retries of a failed catalogue load.
  int catalogue_retries_left_ = kUnattendedRetries;
  HANDLE worker_ = nullptr;
  // Texts for the controls that the window's thread has yet to show, and whether it was told.
  std::mutex pending_mutex_;
  std::vector<std::pair<HWND, std::string>> pending_texts_;
  bool texts_posted_ = false;
};

// The one progress page of the process: workers post to it.
ThreeBarProgressPage &progress_page();
