// What the progress page shows of the retrievals running now. Retrievals into files may run side
// by side (parallel downloads): the page shows the total of all of them and, of those still
// running, the one that started first; the others only count. Every call into the page goes
// through here, under one lock, so that the retrieving threads never meet inside its setters.
// Each worker that retrieves makes one over its progress page and hands it to its retrievals.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <string>

class Progress;

class RetrievalDisplay {
public:
  // One retrieval as the display knows it.
  struct Shown {
    std::string url;
    int64_t expected = 0;
    uint32_t start = 0;
    int64_t bytes = 0;
  };

  // The progress line and the bars are written at most this often.
  static const uint32_t kInterval = 200;

  // progress: where it is shown, nullptr for nowhere; clock: milliseconds from any fixed point,
  // the steady clock when none is given.
  explicit RetrievalDisplay(Progress *progress, uint32_t (*clock)() = nullptr);
  // The retrieval is shown at once when no earlier one is still running.
  void begin(Shown &shown);
  void expect(Shown &shown, int64_t expected);
  void progress(Shown &shown, int64_t bytes);
  // A retrieval into a file adds what it received to the pass's bytes done; the next one still
  // running is shown.
  void end(Shown &shown, bool into_file);
  // A download pass begins: the total bar counts to total (the sizes of its package files), from
  // none done. Without a pass (total 0) no total is shown.
  void start_pass(int64_t total);
  // The pass's total, and what its retrievals into files brought so far.
  int64_t pass_total() const;
  int64_t pass_done() const;
  // The Disk bar, during a download.
  void show_disk_use();

private:
  bool visible() const { return progress_ != nullptr; }
  int64_t done_and_running() const;
  void show_header(const Shown &shown, bool fresh);

  uint32_t (*const clock_)();
  mutable std::mutex mutex_;
  Progress *const progress_;
  // In the order they started.
  std::list<Shown *> running_;
  uint32_t last_ = 0;
  int64_t pass_total_ = 0;
  // What the retrievals into files of the pass brought, those that ended.
  int64_t pass_done_ = 0;
};
