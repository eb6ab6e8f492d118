#include "frame/thread_sync.h"

#include <condition_variable>

struct ThreadLock::State {
  std::mutex lock;
};

ThreadLock::ThreadLock() : state_(new State) {}
ThreadLock::~ThreadLock() = default;
void ThreadLock::lock() { state_->lock.lock(); }
void ThreadLock::unlock() { state_->lock.unlock(); }

struct ThreadCondition::State {
  std::condition_variable condition;
};

ThreadCondition::ThreadCondition() : state_(new State) {}
ThreadCondition::~ThreadCondition() = default;

void ThreadCondition::wait(std::unique_lock<ThreadLock> &held) {
  // The caller's lock stays the caller's: borrowed for the wait, handed back held.
  std::unique_lock<std::mutex> borrowed(held.mutex()->state_->lock, std::adopt_lock);
  state_->condition.wait(borrowed);
  borrowed.release();
}

void ThreadCondition::notify_one() { state_->condition.notify_one(); }
void ThreadCondition::notify_all() { state_->condition.notify_all(); }
