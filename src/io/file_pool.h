// File work on a few threads. On Windows creating, closing and deleting a file costs far more
// than its bytes (a close is where virus scanners work; under Wine every create, query and close
// is a round trip to the Wine server), so one thread reads an archive or a file list in order and
// hands each file's work to this pool.
//
// Jobs run on the pool's threads in any order, except that a job waits for the unsettled jobs
// submitted before it on its own path, on each directory above it, on anything below it (unless
// the job is a directory's) and on its hard link's target, and for the hard links made to its
// path before it: a directory is there before its members are made, a hard link after its file
// and before a later one in its place. Each job's report runs on the submitting thread, one at a
// time in the order of submission, so that what the jobs found is logged and counted in the
// order of the archive or the list. A job is settled when its work ends, or, when the work says
// its report still has to deal with the file (a target found busy), once its report has run.
#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/thread_sync.h"

class FilePool {
public:
  struct Job {
    // The file the work touches. Names are compared as Windows compares them, "/" and "\" alike,
    // trailing separators ignored.
    std::string path;
    bool directory = false;
    // The file a hard link is made to; empty for anything else.
    std::string link_target;
    // What the job holds in memory until it is reported, counted against the pool's bound.
    size_t bytes = 0;
    // Runs on a pool thread; what it logs is held back and logged just before its report. False
    // when the report still has to deal with the file: later jobs on it wait for the report.
    // Empty for a job with nothing to do on disk: it waits for nothing and only keeps its
    // report's place in the order.
    std::function<bool()> work;
    // Runs on the submitting thread; ran is false when the job was cancelled before its work
    // started. An exception the work threw is thrown here in its place.
    std::function<void(bool ran)> report;
  };

  // Bytes queued beyond which submit waits: enough to keep the threads busy (hundreds of files
  // of a package), little beside an archive's decoding (as much as the xz dictionary at level 6).
  static constexpr size_t kQueuedBytesBound = size_t(8) << 20;

  // threads: at least one.
  explicit FilePool(unsigned threads, size_t queued_bytes_bound = kQueuedBytesBound);
  // Jobs not yet started are dropped without a report; running ones are waited for.
  ~FilePool();
  FilePool(const FilePool &) = delete;
  FilePool &operator=(const FilePool &) = delete;

  // Queues a job. While the bytes queued and not yet reported would pass the bound, waits and
  // reports the jobs that finish meanwhile; a job larger than the bound waits for an empty queue.
  void submit(Job job);
  // Reports the finished jobs at the head of the order, without waiting.
  void report_finished();
  // Waits for every job and reports them all.
  void finish();
  // The jobs queued and not started yet do not run (their reports say so); later ones do.
  void cancel();

private:
  struct Node;
  using NodePointer = std::shared_ptr<Node>;

  void run_thread();
  // With the lock held: links node to the unfinished jobs it must wait for.
  void wait_behind(const NodePointer &node, const std::string &key, bool with_below);
  void make_ready(const NodePointer &node);
  // The node's path is free for the jobs waiting for it.
  void settle(const NodePointer &node);
  // Wakes the submitting thread when it waits for a job to finish.
  void notify_done();
  void wait_for_done(std::unique_lock<ThreadLock> &lock);
  // Reports the head of the order when it is finished; false when it is not (or there is none).
  bool report_head(std::unique_lock<ThreadLock> &lock);

  ThreadLock mutex_;
  // A job became ready (for the threads), or finished (for the submitting thread).
  ThreadCondition ready_;
  ThreadCondition done_;
  std::deque<NodePointer> runnable_;
  std::deque<NodePointer> order_;
  // The latest unsettled job on each path (or hard link to it), by its key.
  std::map<std::string, NodePointer> latest_;
  size_t queued_bytes_ = 0;
  unsigned idle_threads_ = 0;
  bool submitter_waiting_ = false;
  const size_t bound_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
