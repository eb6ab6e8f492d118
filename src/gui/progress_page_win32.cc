#include "gui/progress_page_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "frame/cancellation.h"
#include "frame/exception.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/run_outcome.h"
#include "frame/program_module_win32.h"
#include "frame/user_interface.h"
#include "gui/dialog_helpers_win32.h"
#include "gui/fatal_end.h"
#include "gui/progress_bars.h"
#include "gui/prop_sheet_win32.h"
#include "gui/wizard_messages.h"
#include "gui/worker_bodies.h"
#include "gui/worker_outcomes.h"
#include "packages/install_source.h"
#include "packages/package_db.h"

namespace {

const PageLayoutRule kProgressRules[] = {{536, Stay, Stay},    {520, Stay, Stay},    {521, Stay, Stay},
                                         {522, Stretch, Stay}, {523, Stretch, Stay}, {524, Stretch, Stay},
                                         {549, Stay, Stay},    {550, Stay, Stay},    {551, Stay, Stay},
                                         {0, Stay, Stay}};

// What a worker thread needs: rewritten by every start of that worker.
struct WorkerStart {
  HINSTANCE instance;
  HWND progress_window;
  const char *thread_name;
  int start_message;
};

struct Worker {
  int start_message;
  const char *thread_name;
  WorkerBodies::Body WorkerBodies::*body;
  WorkerStart start;
};

Worker workers[] = {
    {MSG_RUN_DOWNLOAD, "download", &WorkerBodies::download, {}},
    {MSG_RUN_INSTALL, "install", &WorkerBodies::install, {}},
    {MSG_RUN_MIRROR_LIST, "site", &WorkerBodies::mirror_list, {}},
    {MSG_RUN_CATALOGUE, "ini", &WorkerBodies::catalogue, {}},
    {MSG_RUN_POSTINSTALL, "postinstall", &WorkerBodies::postinstall, {}},
    {MSG_RUN_DEPENDENCY_CHECK, "prereq_check", &WorkerBodies::dependency_check, {}},
};

Worker *worker_for(int start_message) {
  for (Worker &worker : workers)
    if (worker.start_message == start_message)
      return &worker;
  return nullptr;
}

int dependency_check_body(Progress &progress) {
  int next_task = 0;
  const int page = run_dependency_check(PackageDatabase::instance(), progress, install_source, next_task);
  if (next_task)
    progress_page().set_progress_task(next_task);
  return page;
}

int run_body(const WorkerStart &start) {
  const Worker *worker = worker_for(start.start_message);
  const WorkerBodies::Body &body = worker_bodies().*(worker->body);
  if (body)
    return body(progress_page());
  if (start.start_message == MSG_RUN_DEPENDENCY_CHECK)
    return dependency_check_body(progress_page());
  throw std::logic_error(std::string("no work was given to the ") + start.thread_name + " worker");
}

// Every worker: the body inside one guard, then its completion message (the start message + 1)
// with the body's value. An exception ends the program with a report naming the thread.
DWORD WINAPI worker_thread(void *argument) {
  const WorkerStart &start = *static_cast<const WorkerStart *>(argument);
  try {
    const int result = run_body(start);
    PostMessageA(start.progress_window, start.start_message + 1, 0, result);
  } catch (const std::exception &e) {
    report_uncaught_exception(start.thread_name, e);
  }
  return 0;
}

} // namespace

bool ThreeBarProgressPage::on_window_thread() const {
  return GetWindowThreadProcessId(window_, nullptr) == GetCurrentThreadId();
}

void ThreeBarProgressPage::show_text(HWND control, std::optional<std::string> &shown, const std::string &text) {
  if (shown && *shown == text)
    return;
  shown = text;
  {
    std::lock_guard<std::mutex> hold(pending_mutex_);
    // Behind what a worker left, so that the control ends showing the last text given.
    if (window_ && (!on_window_thread() || !pending_texts_.empty())) {
      auto same = std::find_if(pending_texts_.begin(), pending_texts_.end(),
                               [&](const std::pair<HWND, std::string> &pending) { return pending.first == control; });
      if (same != pending_texts_.end())
        same->second = text;
      else
        pending_texts_.emplace_back(control, text);
      if (!texts_posted_)
        texts_posted_ = PostMessageA(window_, MSG_PROGRESS_TEXTS, 0, 0) != 0;
      return;
    }
  }
  set_window_text(control, text);
}

void ThreeBarProgressPage::show_pending_texts() {
  std::vector<std::pair<HWND, std::string>> texts;
  {
    std::lock_guard<std::mutex> hold(pending_mutex_);
    texts.swap(pending_texts_);
    texts_posted_ = false;
  }
  for (const auto &text : texts)
    set_window_text(text.first, text.second);
}

// Moves the bar unless it stands at that percentage already or moved a moment ago; true when it
// moved.
bool ThreeBarProgressPage::show_percent(HWND bar, ShownBar &shown, int percent) {
  const ULONGLONG now = GetTickCount64();
  if (percent == shown.percent ||
      (percent != 0 && percent != 100 && shown.percent != -1 && now - shown.at < kRepaintInterval))
    return false;
  shown = ShownBar{percent, now};
  if (bar && !on_window_thread())
    PostMessageA(bar, PBM_SETPOS, percent, 0);
  else
    SendMessageA(bar, PBM_SETPOS, percent, 0);
  return true;
}

ThreeBarProgressPage &progress_page() {
  static ThreeBarProgressPage page;
  return page;
}

ThreeBarProgressPage::ThreeBarProgressPage() { add_layout(kProgressRules); }

bool ThreeBarProgressPage::create() { return create_page(kProgressPage); }

void ThreeBarProgressPage::set_action_text(const std::string &text) { show_text(action_, action_shown_, text); }

void ThreeBarProgressPage::set_package_text(const std::string &text) { show_text(package_, package_shown_, text); }

void ThreeBarProgressPage::set_file_text(const std::string &text) {
  // A line being cleared, or one that is empty, changes at once.
  const ULONGLONG now = GetTickCount64();
  if (!text.empty() && file_shown_ && !file_shown_->empty() && now - file_shown_at_ < kRepaintInterval)
    return;
  file_shown_at_ = now;
  show_text(file_, file_shown_, text);
}

void ThreeBarProgressPage::set_bar_label(const std::string &text) { show_text(bar_label_, bar_label_shown_, text); }

void ThreeBarProgressPage::set_package_bar(int64_t done, int64_t total) {
  show_percent(package_bar_, package_percent_, bar_percent(done, total));
}

void ThreeBarProgressPage::set_total_bar(int64_t done, int64_t total) {
  const int p = bar_percent(done, total);
  if (show_percent(total_bar_, total_percent_, p) && owner())
    owner()->set_title(progress_title(p));
}

void ThreeBarProgressPage::set_disk_bar(uint32_t done, uint32_t total) {
  show_percent(disk_bar_, disk_percent_, bar_percent(done, total));
}

void ThreeBarProgressPage::show_single_bar(bool single) {
  const int how = single ? SW_HIDE : SW_SHOW;
  for (HWND control : {total_bar_, disk_bar_, total_label_, disk_label_})
    ShowWindow(control, how);
}

void ThreeBarProgressPage::handle_init() {
  action_ = GetDlgItem(window_, 536);
  package_ = GetDlgItem(window_, 520);
  file_ = GetDlgItem(window_, 521);
  package_bar_ = GetDlgItem(window_, 524);
  total_bar_ = GetDlgItem(window_, 523);
  disk_bar_ = GetDlgItem(window_, 522);
  bar_label_ = GetDlgItem(window_, 549);
  total_label_ = GetDlgItem(window_, 550);
  disk_label_ = GetDlgItem(window_, 551);
  action_shown_.reset();
  package_shown_.reset();
  file_shown_.reset();
  bar_label_shown_.reset();
  package_percent_ = total_percent_ = disk_percent_ = ShownBar();
}

void ThreeBarProgressPage::handle_activate() {
  owner()->set_buttons(0);
  set_package_bar(0, 100);
  set_total_bar(0, 100);
  set_disk_bar(0, 100);
  show_single_bar(progress_task_ == MSG_RUN_MIRROR_LIST || progress_task_ == MSG_RUN_CATALOGUE ||
                  progress_task_ == MSG_RUN_DEPENDENCY_CHECK);
  post_message(progress_task_);
}

void ThreeBarProgressPage::start_worker(int message) {
  Worker *worker = worker_for(message);
  // The task is taken: coming back to this page never runs it again.
  progress_task_ = 0;
  // Back and Next are off while the worker runs: the keyboard stays with Cancel.
  SetFocus(GetDlgItem(owner()->window(), IDCANCEL));
  // The sheet puts the page's caption in the title when it switches pages; the percentage is
  // put back once the switch is over.
  owner()->set_title(progress_title(static_cast<int>(SendMessageA(total_bar_, PBM_GETPOS, 0, 0))));
  worker->start = WorkerStart{program_module(), window_, worker->thread_name, message};
  worker_ = CreateThread(nullptr, 0, worker_thread, &worker->start, 0, nullptr);
  if (!worker_)
    system_error_exit("CreateThread", 0);
}

void ThreeBarProgressPage::worker_finished() {
  WaitForSingleObject(worker_, INFINITE);
  CloseHandle(worker_);
  worker_ = nullptr;
}

void ThreeBarProgressPage::cancel_worker() {
  request_cancel();
  set_action_text("Cancelling...");
}

void ThreeBarProgressPage::wait_for_worker() {
  if (worker_)
    worker_finished();
}

bool ThreeBarProgressPage::handle_app_message(UINT message, WPARAM, LPARAM lparam) {
  if (message == MSG_PROGRESS_TEXTS) {
    show_pending_texts();
    return true;
  }
  if (worker_for(static_cast<int>(message))) {
    start_worker(static_cast<int>(message));
    return true;
  }
  const int value = static_cast<int>(lparam);
  switch (message) {
  case MSG_DOWNLOAD_DONE:
  case MSG_INSTALL_DONE:
  case MSG_MIRROR_LIST_DONE:
  case MSG_CATALOGUE_DONE:
  case MSG_POSTINSTALL_DONE:
  case MSG_DEPENDENCY_CHECK_DONE:
    // The thread has posted its last message and is ending.
    worker_finished();
    if (cancel_requested()) {
      owner()->close_after_cancel();
      return true;
    }
    break;
  default:
    return false;
  }
  switch (message) {
  case MSG_DOWNLOAD_DONE:
    if (value == kInstallFollows)
      post_message(MSG_RUN_INSTALL);
    else if (value == 0)
      system_error_exit("Unexpected fallthrough from the download thread", 0);
    else
      owner()->set_active_page(value);
    break;
  case MSG_INSTALL_DONE:
    post_message(MSG_RUN_POSTINSTALL);
    break;
  case MSG_CATALOGUE_DONE: {
    if (value != 0) {
      owner()->set_active_page(kChooserPage);
      break;
    }
    const CatalogueFailureStep step = after_catalogue_failure(install_source, unattended_mode(), catalogue_retries_left_);
    if (step.end_run) {
      Log(LogLevel::Plain) << step.log_line << end_log;
      owner()->outcome().closing_message = msg::installation_incomplete;
      LogSingleton::GetInstance().exit(1);
    }
    owner()->set_active_page(step.page);
    break;
  }
  default:
    owner()->set_active_page(value);
    break;
  }
  return true;
}
