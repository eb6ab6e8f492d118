/*
 * Reads how many jobs may run side by side and runs numbered jobs on a pool of threads. The
 * workers share one atomic counter and take indexes from it until it reaches count. The first
 * exception is kept under a mutex and thrown again once the pool is joined.
 */
#include "net/parallel_downloads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/log.h"
#include "frame/settings.h"
#include "frame/text.h"

namespace {

const char kSetting[] = "parallel-downloads";

} // namespace

void load_parallel_downloads(const SettingsStore &store, int &parallel) {
  const std::optional<std::string> value = store.get(kSetting);
  if (!value)
    return;
  if (const std::optional<unsigned> count = count_from_one_to(*value, kMostParallelDownloads)) {
    parallel = static_cast<int>(*count);
    Log(LogLevel::Plain) << "Package files are fetched " << parallel << " at a time (" << kSetting
                         << " in setup.rc)" << end_log;
    return;
  }
  Log(LogLevel::Plain) << "Ignoring " << kSetting << " \"" << *value << "\" in setup.rc: not a whole number from 1 to "
                       << kMostParallelDownloads << "; package files are fetched " << parallel
                       << " at a time" << end_log;
}

void run_in_parallel(size_t count, int threads, const std::function<void(size_t)> &job) {
  std::atomic<size_t> next{0};
  std::mutex failure_mutex;
  std::exception_ptr failure;
  auto work = [&] {
    for (;;) {
      const size_t index = next++;
      if (index >= count)
        return;
      try {
        job(index);
      } catch (...) {
        std::lock_guard<std::mutex> hold(failure_mutex);
        if (!failure)
          failure = std::current_exception();
        // Puts the counter at the end, so the other workers stop at their next take while jobs
        // already begun run on.
        next = count;
        return;
      }
    }
  };
  // 3 jobs with 16 threads start 3 helpers; a threads value below 1 counts as 1, and with no jobs
  // work() returns at once.
  const size_t helpers = std::min(count, static_cast<size_t>(std::max(threads, 1)));
  if (helpers <= 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    for (size_t i = 0; i < helpers; ++i)
      pool.emplace_back(work);
    for (std::thread &thread : pool)
      thread.join();
  }
  if (failure)
    std::rethrow_exception(failure);
}
