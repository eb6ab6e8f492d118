#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frame/log.h"
#include "io/file_pool.h"
#include "io/file_pool_threads.h"
#include "test_log.h"

namespace {

// A gate the jobs wait at until the test opens it.
class Gate {
public:
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// Which jobs run now and which have finished, by path, checked by each job as it starts.
class Disk {
public:
  // Job sequence on path starts: no job submitted before it may run on the path itself, above
  // it or (for a file) below it, and the jobs named in must_be_done ("path#sequence") must have
  // ended.
  void start(const std::string &path, int sequence, bool directory, const std::vector<std::string> &must_be_done) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto &[active, active_sequence] : running_)
      if (active_sequence < sequence && (active == path || below(path, active) || (!directory && below(active, path))))
        faults_.push_back(path + " ran beside " + active);
    for (const std::string &before : must_be_done)
      if (!done_.count(before))
        faults_.push_back(path + " started before " + before + " was done");
    running_.emplace(path, sequence);
  }
  void end(const std::string &path, int sequence) {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.erase({path, sequence});
    done_.insert(path + "#" + std::to_string(sequence));
  }
  std::vector<std::string> faults() {
    std::lock_guard<std::mutex> lock(mutex_);
    return faults_;
  }

private:
  static bool below(const std::string &path, const std::string &directory) {
    return path.compare(0, directory.size() + 1, directory + "/") == 0;
  }
  std::mutex mutex_;
  std::set<std::pair<std::string, int>> running_;
  std::set<std::string> done_;
  std::vector<std::string> faults_;
};

} // namespace

// Thousands of small jobs over a tree with directories, files written twice and hard links: the
// jobs that may not overlap never do, and the reports come in the order of submission, each
// after the log lines of its own work.
TEST(FilePool, ManySmallJobsKeepTheirOrderAndTheirDependencies) {
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  Disk disk;
  std::vector<std::string> reported;
  std::vector<std::string> expected_log;
  {
    FilePool pool(8, 4096);
    std::map<std::string, int> last_on_path;
    for (int i = 0; i < 3000; ++i) {
      FilePool::Job job;
      const std::string dir = "d" + std::to_string(i % 17);
      std::vector<std::string> after;
      if (i % 101 == 0) {
        job.path = dir;
        job.directory = true;
      } else {
        // Spelt in other cases now and then: the file system takes them for the same names.
        job.path = (i % 7 == 0 ? "D" + std::to_string(i % 17) : dir) + "/f" + std::to_string(i % 300);
        if (i % 13 == 0 && i >= 17) {
          // The file written 17 jobs before, in the same directory: likely still being written.
          job.link_target = dir + "/f" + std::to_string((i - 17) % 300);
          if (last_on_path.count(job.link_target))
            after.push_back(job.link_target + "#" + std::to_string(last_on_path[job.link_target]));
        }
        if (last_on_path.count(dir))
          after.push_back(dir + "#" + std::to_string(last_on_path[dir]));
      }
      const std::string canonical = i % 7 == 0 && !job.directory ? dir + job.path.substr(dir.size()) : job.path;
      if (last_on_path.count(canonical))
        after.push_back(canonical + "#" + std::to_string(last_on_path[canonical]));
      last_on_path[canonical] = i;
      job.bytes = 100;
      job.work = [&disk, canonical, directory = job.directory, after, i] {
        disk.start(canonical, i, directory, after);
        // Long enough for the jobs that must not overlap to overlap if they were let.
        std::this_thread::sleep_for(std::chrono::microseconds(directory || i % 13 == 9 ? 2000 : i % 5 * 50));
        Log(LogLevel::Detail) << "work " << i << end_log;
        disk.end(canonical, i);
        return true;
      };
      job.report = [&reported, i](bool ran) { reported.push_back(std::to_string(i) + (ran ? "" : " dropped")); };
      expected_log.push_back("work " + std::to_string(i));
      pool.submit(std::move(job));
    }
    pool.finish();
  }
  EXPECT_EQ(disk.faults(), std::vector<std::string>());
  ASSERT_EQ(reported.size(), 3000u);
  for (int i = 0; i < 3000; ++i)
    ASSERT_EQ(reported[i], std::to_string(i));
  EXPECT_EQ(log.messages(), expected_log);
}

TEST(FilePool, QueuedBytesStayWithinTheBound) {
  Gate gate;
  std::atomic<int> ran{0};
  size_t outstanding = 0, most = 0;
  FilePool pool(4, 1000);
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gate.open();
  });
  const size_t sizes[] = {300, 300, 300, 300, 2500, 10, 990, 500, 500};
  for (size_t bytes : sizes) {
    FilePool::Job job;
    job.path = "f" + std::to_string(bytes) + "-" + std::to_string(outstanding);
    job.bytes = bytes;
    job.work = [&] {
      gate.pass();
      ++ran;
      return true;
    };
    job.report = [&outstanding, bytes](bool) { outstanding -= bytes; };
    pool.submit(std::move(job));
    outstanding += bytes;
    most = std::max(most, outstanding);
    // A job larger than the bound goes in only when nothing else waits.
    EXPECT_TRUE(outstanding <= 1000 || outstanding == bytes) << bytes << " bytes with " << outstanding << " queued";
  }
  pool.finish();
  opener.join();
  EXPECT_EQ(ran.load(), 9);
  EXPECT_EQ(outstanding, 0u);
  EXPECT_EQ(most, 2500u);
}

// A job that throws gives its exception in its report's place; those before and after it are
// reported as usual.
TEST(FilePool, AnExceptionOfTheWorkIsThrownInItsPlace) {
  std::vector<int> reported;
  FilePool pool(3);
  for (int i = 0; i < 5; ++i) {
    FilePool::Job job;
    job.path = "f" + std::to_string(i);
    job.work = [i] {
      if (i == 2)
        throw std::runtime_error("disk gone");
      return true;
    };
    job.report = [&reported, i](bool) { reported.push_back(i); };
    pool.submit(std::move(job));
  }
  try {
    pool.finish();
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "disk gone");
  }
  EXPECT_EQ(reported, (std::vector<int>{0, 1}));
  pool.finish();
  EXPECT_EQ(reported, (std::vector<int>{0, 1, 3, 4}));
}

// Cancel lets the running jobs end and drops those queued, waiting for a path or for a thread; a
// job with nothing to do keeps its place, and jobs submitted later run.
TEST(FilePool, CancelDropsWhatHasNotStarted) {
  Gate gate;
  std::atomic<int> started{0};
  std::vector<std::string> reported;
  FilePool pool(2);
  auto submit = [&](const std::string &path, bool with_work) {
    FilePool::Job job;
    job.path = path;
    if (with_work)
      job.work = [&] {
        ++started;
        gate.pass();
        return true;
      };
    job.report = [&reported, path](bool ran) { reported.push_back(path + (ran ? " ran" : " dropped")); };
    pool.submit(std::move(job));
  };
  submit("a", true);
  submit("b", true);
  submit("a/x", true); // waits for "a"
  submit("c", true);   // waits for a free thread
  submit("note", false);
  while (started.load() < 2)
    std::this_thread::yield();
  pool.cancel();
  submit("d", true);
  gate.open();
  pool.finish();
  EXPECT_EQ(started.load(), 3);
  EXPECT_EQ(reported, (std::vector<std::string>{"a ran", "b ran", "a/x dropped", "c dropped", "note ran", "d ran"}));
}

// A job whose target was busy is dealt with again by its report (a retry): a later job on the
// same file, or on a link's target, waits for that report, not only for the work.
TEST(FilePool, AnUnsettledJobHoldsItsPathUntilItsReport) {
  std::mutex mutex;
  std::vector<std::string> events;
  auto note = [&](const std::string &event) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(event);
  };
  FilePool pool(4);
  auto submit = [&](const std::string &path, const std::string &link, bool settled) {
    FilePool::Job job;
    job.path = path;
    job.link_target = link;
    job.work = [&note, path, settled] {
      note("work " + path);
      return settled;
    };
    job.report = [&note, path](bool) {
      // Long enough for a job that did not wait to slip in.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      note("report " + path);
    };
    pool.submit(std::move(job));
  };
  submit("busy", "", false);
  submit("BUSY", "", true);
  submit("link", "target", false);
  submit("target", "", true);
  pool.finish();
  auto at = [&](const std::string &event) { return std::find(events.begin(), events.end(), event) - events.begin(); };
  EXPECT_LT(at("report busy"), at("work BUSY"));
  EXPECT_LT(at("report link"), at("work target"));
  EXPECT_EQ(events.size(), 8u);
}

TEST(FilePool, ThreadCountFromTheSettingOrTheProcessors) {
  struct Case {
    const char *text;
    std::optional<unsigned> count;
  } cases[] = {{"1", 1u}, {"8", 8u}, {"4", 4u}, {"0", std::nullopt}, {"9", std::nullopt},
               {"", std::nullopt}, {"12", std::nullopt}, {"two", std::nullopt}, {" 2", std::nullopt}};
  for (const Case &c : cases)
    EXPECT_EQ(file_threads_setting(c.text), c.count) << c.text;
  EXPECT_EQ(default_file_threads(0, false), 1u);
  EXPECT_EQ(default_file_threads(3, false), 3u);
  EXPECT_EQ(default_file_threads(64, false), 8u);
  EXPECT_EQ(default_file_threads(64, true), 1u);
}
