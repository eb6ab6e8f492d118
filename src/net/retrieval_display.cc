/*
 * Tracks the running retrievals and writes their state to the progress page. A retrieval calls
 * begin, then expect and progress, then end; each call takes the mutex, so the list, the pass
 * totals and the page change together. The front of running_ supplies the name, file line and
 * package bar, and when it ends the next one takes over. The list holds plain pointers, so a Shown
 * has to outlive its end call.
 */
#include "net/retrieval_display.h"

#include <chrono>

#include "io/disk_use.h"
#include "frame/progress.h"
#include "io/mount.h"
#include "io/url_user_info.h"
#include "net/transfer_progress.h"

namespace {

uint32_t steady_ms() {
  // The cast keeps the low 32 bits, which wrap after about 49.7 days; unsigned subtraction still
  // gives the right interval across one wrap.
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

} // namespace

RetrievalDisplay::RetrievalDisplay(Progress *progress, uint32_t (*clock)())
    : clock_(clock ? clock : steady_ms), progress_(progress) {}

void RetrievalDisplay::begin(Shown &shown) {
  std::lock_guard<std::mutex> hold(mutex_);
  shown.start = clock_();
  running_.push_back(&shown);
  if (running_.front() == &shown && visible())
    show_header(shown, true);
}

void RetrievalDisplay::expect(Shown &shown, int64_t expected) {
  std::lock_guard<std::mutex> hold(mutex_);
  shown.expected = expected;
}

void RetrievalDisplay::progress(Shown &shown, int64_t bytes) {
  std::lock_guard<std::mutex> hold(mutex_);
  shown.bytes = bytes;
  if (!visible())
    return;
  // front() needs a non-empty list, so progress may only be called between begin and end.
  const Shown &first = *running_.front();
  const uint32_t now = clock_();
  // Equal readings are turned away because the rate divides by now - first.start. last_ is shared
  // by the retrievals: after a write at 1000, reports from whichever thread are dropped until
  // 1200.
  if (now == first.start || now - last_ < kInterval)
    return;
  last_ = now;
  if (first.expected > 0) {
    progress_->set_package_bar(first.bytes, first.expected);
    if (pass_total_ > 0)
      progress_->set_total_bar(done_and_running(), pass_total_);
  }
  progress_->set_file_text(transfer_progress_text(first.bytes, first.expected, now - first.start));
}

void RetrievalDisplay::end(Shown &shown, bool into_file) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (into_file)
    pass_done_ += shown.bytes;
  // Has to be asked before the removal, which changes the front.
  const bool was_first = running_.front() == &shown;
  running_.remove(&shown);
  if (was_first && !running_.empty() && visible())
    show_header(*running_.front(), false);
}

void RetrievalDisplay::show_disk_use() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (progress_ && pass_total_ > 0)
    progress_->set_disk_bar(static_cast<uint32_t>(disk_use_percent(get_root_dir())), 100);
}

void RetrievalDisplay::start_pass(int64_t total) {
  std::lock_guard<std::mutex> hold(mutex_);
  pass_total_ = total;
  pass_done_ = 0;
}

int64_t RetrievalDisplay::pass_total() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return pass_total_;
}

int64_t RetrievalDisplay::pass_done() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return pass_done_;
}

// Runs with mutex_ already held by progress; locking it again here would deadlock, as std::mutex
// is not recursive.
int64_t RetrievalDisplay::done_and_running() const {
  int64_t bytes = pass_done_;
  for (const Shown *shown : running_)
    bytes += shown->bytes;
  return bytes;
}

void RetrievalDisplay::show_header(const Shown &shown, bool fresh) {
  const size_t slash = shown.url.rfind('/');
  const std::string name = slash == std::string::npos ? shown.url : shown.url.substr(slash + 1);
  const std::string source = slash == std::string::npos ? std::string() : url_for_log(shown.url.substr(0, slash));
  progress_->set_action_text("Downloading...");
  progress_->set_package_text(name + " from " + source);
  // A fresh retrieval is connecting; one taken over from a finished one is under way.
  if (fresh) {
    progress_->set_file_text("Connecting...");
    progress_->set_package_bar(0, 100);
  } else if (shown.expected > 0) {
    progress_->set_package_bar(shown.bytes, shown.expected);
  }
}
