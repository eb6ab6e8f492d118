#include "io/file_pool.h"

#include <utility>

#include "frame/log.h"
#include "frame/name_case.h"

struct FilePool::Node {
  enum class State { Waiting, Runnable, Running, Done, Dropped };
  Job job;
  std::string key;
  std::string link_key;
  State state = State::Waiting;
  bool settled = false;
  bool cancelled = false;
  // Unsettled jobs this one waits for, and the jobs waiting for this one.
  int waiting = 0;
  std::vector<NodePointer> dependents;
  std::exception_ptr failure;
  HeldLog log;
};

namespace {

std::string key_of(const std::string &path) {
  std::string key = upcase_name(path);
  for (char &c : key)
    if (c == '\\')
      c = '/';
  while (!key.empty() && key.back() == '/')
    key.pop_back();
  return key;
}

} // namespace

FilePool::FilePool(unsigned threads, size_t queued_bytes_bound) : bound_(queued_bytes_bound) {
  if (threads == 0)
    threads = 1;
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i)
    threads_.emplace_back([this] { run_thread(); });
}

FilePool::~FilePool() {
  cancel();
  {
    std::lock_guard<ThreadLock> lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread &thread : threads_)
    thread.join();
}

void FilePool::submit(Job job) {
  NodePointer node = std::make_shared<Node>();
  node->job = std::move(job);
  std::unique_lock<ThreadLock> lock(mutex_);
  while (queued_bytes_ > 0 && queued_bytes_ + node->job.bytes > bound_)
    if (!report_head(lock))
      wait_for_done(lock);
  queued_bytes_ += node->job.bytes;
  order_.push_back(node);
  if (!node->job.work) {
    node->state = Node::State::Done;
    node->settled = true;
    return;
  }
  node->key = key_of(node->job.path);
  wait_behind(node, node->key, !node->job.directory);
  for (size_t separator = node->key.find('/'); separator != std::string::npos;
       separator = node->key.find('/', separator + 1))
    wait_behind(node, node->key.substr(0, separator), false);
  if (!node->job.link_target.empty()) {
    node->link_key = key_of(node->job.link_target);
    wait_behind(node, node->link_key, false);
    // A later job on the target waits for the link to it.
    latest_[node->link_key] = node;
  }
  latest_[node->key] = node;
  if (node->waiting == 0)
    make_ready(node);
}

void FilePool::wait_behind(const NodePointer &node, const std::string &key, bool with_below) {
  auto link = [&](const NodePointer &before) {
    before->dependents.push_back(node);
    ++node->waiting;
  };
  auto same = latest_.find(key);
  if (same != latest_.end())
    link(same->second);
  if (!with_below)
    return;
  const std::string below = key + "/";
  for (auto it = latest_.lower_bound(below); it != latest_.end() && it->first.compare(0, below.size(), below) == 0;
       ++it)
    link(it->second);
}

void FilePool::make_ready(const NodePointer &node) {
  node->state = Node::State::Runnable;
  runnable_.push_back(node);
  // Waking a thread costs a switch to it; a busy thread takes the job by itself.
  if (idle_threads_ > 0)
    ready_.notify_one();
}

void FilePool::settle(const NodePointer &node) {
  node->settled = true;
  for (const std::string *key : {&node->key, &node->link_key}) {
    auto latest = latest_.find(*key);
    if (latest != latest_.end() && latest->second == node)
      latest_.erase(latest);
  }
  std::vector<NodePointer> dependents;
  dependents.swap(node->dependents);
  for (const NodePointer &dependent : dependents)
    if (--dependent->waiting == 0)
      make_ready(dependent);
}

void FilePool::run_thread() {
  std::unique_lock<ThreadLock> lock(mutex_);
  for (;;) {
    ++idle_threads_;
    ready_.wait(lock, [this] { return stopping_ || !runnable_.empty(); });
    --idle_threads_;
    if (runnable_.empty())
      return;
    NodePointer node = std::move(runnable_.front());
    runnable_.pop_front();
    if (node->cancelled) {
      node->state = Node::State::Dropped;
      settle(node);
      notify_done();
      continue;
    }
    node->state = Node::State::Running;
    lock.unlock();
    bool settled = true;
    try {
      LogHoldScope hold(node->log);
      settled = node->job.work();
    } catch (...) {
      node->failure = std::current_exception();
    }
    lock.lock();
    node->state = Node::State::Done;
    if (settled)
      settle(node);
    notify_done();
  }
}

void FilePool::notify_done() {
  if (submitter_waiting_)
    done_.notify_all();
}

void FilePool::wait_for_done(std::unique_lock<ThreadLock> &lock) {
  submitter_waiting_ = true;
  done_.wait(lock);
  submitter_waiting_ = false;
}

bool FilePool::report_head(std::unique_lock<ThreadLock> &lock) {
  if (order_.empty())
    return false;
  NodePointer node = order_.front();
  if (node->state != Node::State::Done && node->state != Node::State::Dropped)
    return false;
  order_.pop_front();
  const bool ran = node->state == Node::State::Done;
  lock.unlock();
  std::exception_ptr failure = node->failure;
  try {
    node->log.replay();
    if (!failure && node->job.report)
      node->job.report(ran);
  } catch (...) {
    failure = std::current_exception();
  }
  lock.lock();
  if (!node->settled)
    settle(node);
  queued_bytes_ -= node->job.bytes;
  // The job's memory is given back outside the lock.
  lock.unlock();
  node.reset();
  lock.lock();
  if (failure)
    std::rethrow_exception(failure);
  return true;
}

void FilePool::report_finished() {
  std::unique_lock<ThreadLock> lock(mutex_);
  while (report_head(lock)) {
  }
}

void FilePool::finish() {
  std::unique_lock<ThreadLock> lock(mutex_);
  while (!order_.empty())
    if (!report_head(lock))
      wait_for_done(lock);
}

void FilePool::cancel() {
  std::lock_guard<ThreadLock> lock(mutex_);
  // Those waiting for a path are dropped once it is free, by the thread that takes them.
  for (const NodePointer &node : order_)
    if (node->state == Node::State::Waiting || node->state == Node::State::Runnable)
      node->cancelled = true;
  while (!runnable_.empty()) {
    NodePointer node = std::move(runnable_.front());
    runnable_.pop_front();
    node->state = Node::State::Dropped;
    settle(node);
  }
  notify_done();
}
