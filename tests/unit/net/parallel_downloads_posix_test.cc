// Over the in-memory files that stand in for "file://" in the native build.
#include "net/parallel_downloads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "frame/settings.h"
#include "memory_provider.h"
#include "test_log.h"

namespace {

TEST(ParallelDownloadsSetting, AWholeNumberFromOneToSixteenIsTakenAndAnythingElseIsLoggedAndIgnored) {
  const std::pair<const char *, int> cases[] = {{"1", 1}, {"8", 8}, {"16", 16}, {"0", 4},   {"17", 4},
                                                {"-2", 4}, {"2.5", 4}, {"two", 4}, {"", 4}, {"004", 4}};
  MemoryProvider &files = memory_provider("file://");
  for (const auto &[value, count] : cases) {
    TestLog &log = fresh_test_log();
    QuietStdout quiet;
    files.clear();
    files.files["/cache/setup.rc"] = std::string("parallel-downloads\n\t") + value + "\n";
    int parallel = kDefaultParallelDownloads;
    {
      SettingsStore store("/cache");
      load_parallel_downloads(store, parallel);
    }
    EXPECT_EQ(parallel, count) << value;
    const std::vector<std::string> messages = log.messages();
    ASSERT_EQ(messages.size(), 1u) << value;
    if (count == 4)
      EXPECT_EQ(messages[0], std::string("Ignoring parallel-downloads \"") + value +
                                 "\" in setup.rc: not a whole number from 1 to 16; package files are fetched 4 at a "
                                 "time");
    else
      EXPECT_EQ(messages[0], "Package files are fetched " + std::to_string(count) +
                                 " at a time (parallel-downloads in setup.rc)");
  }
  TestLog &log = fresh_test_log();
  files.clear();
  int parallel = kDefaultParallelDownloads;
  {
    SettingsStore store("/cache");
    load_parallel_downloads(store, parallel);
  }
  EXPECT_EQ(parallel, 4);
  EXPECT_TRUE(log.messages().empty());
}

// Jobs that wait until `threads` of them run at once: a pool with fewer threads would never let
// them go (the bound of the wait turns that into a failure).
TEST(RunInParallel, JobsStartInOrderAndAsManyRunAtOnceAsThereAreThreads) {
  for (int threads : {1, 3}) {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0, most = 0;
    std::vector<size_t> started;
    run_in_parallel(7, threads, [&](size_t index) {
      std::unique_lock<std::mutex> lock(mutex);
      started.push_back(index);
      most = std::max(most, ++running);
      changed.notify_all();
      // The first batch holds until it is whole; later jobs go at once.
      if (index < static_cast<size_t>(threads))
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return most >= threads; });
      --running;
    });
    EXPECT_EQ(most, threads);
    ASSERT_EQ(started.size(), 7u);
    // Each thread takes the next index, so the first `threads` jobs are the first to start.
    std::vector<size_t> first(started.begin(), started.begin() + threads);
    std::sort(first.begin(), first.end());
    for (int i = 0; i < threads; ++i)
      EXPECT_EQ(first[static_cast<size_t>(i)], static_cast<size_t>(i));
    std::sort(started.begin(), started.end());
    for (size_t i = 0; i < started.size(); ++i)
      EXPECT_EQ(started[i], i);
  }
}

TEST(RunInParallel, AJobsExceptionStopsTheHandingOutAndIsThrownOnceTheOthersHaveEnded) {
  std::atomic<int> ran{0}, finished{0};
  EXPECT_THROW(run_in_parallel(100, 4,
                               [&](size_t index) {
                                 ++ran;
                                 if (index == 2)
                                   throw std::runtime_error("no room");
                                 std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                 ++finished;
                               }),
               std::runtime_error);
  EXPECT_EQ(finished.load(), ran.load() - 1);
  EXPECT_LT(ran.load(), 100);
}

} // namespace
