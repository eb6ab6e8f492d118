// A lock and a condition for threads that hand work to each other many times a second (the file
// pool, io/file_pool.h, and the log its threads write to). The C++ library of the Windows build
// waits on kernel objects, and under Wine every wait and every wake on one is a round trip to the
// Wine server, more than the file work itself; the system's slim lock and condition variable wait
// inside the process. Implemented once for Windows (thread_sync_win32.cc) and once for the native
// build (thread_sync_posix.cc).
#pragma once

#include <memory>
#include <mutex>

class ThreadLock {
public:
  ThreadLock();
  ~ThreadLock();
  ThreadLock(const ThreadLock &) = delete;
  ThreadLock &operator=(const ThreadLock &) = delete;
  void lock();
  void unlock();

private:
  friend class ThreadCondition;
  struct State;
  std::unique_ptr<State> state_;
};

class ThreadCondition {
public:
  ThreadCondition();
  ~ThreadCondition();
  ThreadCondition(const ThreadCondition &) = delete;
  ThreadCondition &operator=(const ThreadCondition &) = delete;
  // Releases the held lock while it waits, and holds it again when woken (spuriously, too).
  void wait(std::unique_lock<ThreadLock> &held);
  template <typename Predicate> void wait(std::unique_lock<ThreadLock> &held, Predicate done) {
    while (!done())
      wait(held);
  }
  void notify_one();
  void notify_all();

private:
  struct State;
  std::unique_ptr<State> state_;
};
