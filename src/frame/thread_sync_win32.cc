#include "frame/thread_sync.h"

#include <windows.h>

struct ThreadLock::State {
  SRWLOCK lock = SRWLOCK_INIT;
};

ThreadLock::ThreadLock() : state_(new State) {}
ThreadLock::~ThreadLock() = default;
void ThreadLock::lock() { AcquireSRWLockExclusive(&state_->lock); }
void ThreadLock::unlock() { ReleaseSRWLockExclusive(&state_->lock); }

struct ThreadCondition::State {
  CONDITION_VARIABLE condition = CONDITION_VARIABLE_INIT;
};

ThreadCondition::ThreadCondition() : state_(new State) {}
ThreadCondition::~ThreadCondition() = default;

void ThreadCondition::wait(std::unique_lock<ThreadLock> &held) {
  SleepConditionVariableSRW(&state_->condition, &held.mutex()->state_->lock, INFINITE, 0);
}

void ThreadCondition::notify_one() { WakeConditionVariable(&state_->condition); }
void ThreadCondition::notify_all() { WakeAllConditionVariable(&state_->condition); }
