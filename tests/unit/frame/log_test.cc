/*
 * Checks the log from single entries to the files it leaves behind: levels, stamps and echo to
 * standard output, then the writing of files at a flush or at exit, the closing message, and
 * entries from several threads. Each LogTest case gets a log from watched_log, a directory of its
 * own and captured output. In these tests the log's exit throws ProcessEnded instead of ending the
 * process, so a case can look at the status, messages and files afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "frame/log.h"
#ifdef _WIN32
#include "frame/process_security_win32.h"
#endif
#include "frame/run_outcome.h"
#include "memory_provider.h"
#include "scripted_boxes.h"
#include "test_log.h"

namespace fs = std::filesystem;

namespace {

// The log writes its files through "file://": real files on Windows, in memory natively, where the
// platform offers no provider for that prefix.
#ifdef _WIN32
std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

// A directory cannot be opened as a file.
std::string unwritable_path(const fs::path &dir) { return dir.string(); }

// The program prepares its token at start-up; the first file the log creates would otherwise do
// it, logging into the files being written.
TestLog &watched_log() {
  // The comma expression puts a log in place before initialise runs, since that may log, and the
  // static keeps this to once per program. The call below then sets up the log for the test
  // itself.
  static bool prepared = (fresh_test_log(), process_security.initialise(true), true);
  (void)prepared;
  return fresh_test_log();
}
#else
MemoryProvider &native_files() { return memory_provider("file://"); }

std::string read_file(const fs::path &path) { return native_files().files[path.string()]; }

void write_file(const fs::path &path, const std::string &text) { native_files().files[path.string()] = text; }

std::string unwritable_path(const fs::path &) { return "bad/setup.log"; }

TestLog &watched_log() { return fresh_test_log(); }
#endif

// Members are initialised in the order they are declared, so output is already being captured when
// watched_log runs.
class LogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The test's name keeps the cases apart. Clearing first removes what a run that broke off may
    // have left under the same name.
    dir = fs::temp_directory_path() / ("log_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
  }
  fs::path dir;
  QuietStdout quiet;
  TestLog &log = watched_log();
};

// The stamp with its final space is 20 characters long, which is why the tests cut the text at 20.
const std::regex kStamp("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} ");

} // namespace

TEST(LogInstance, UnsetInstanceThrows) {
  // This style starts the test program again for the death test, so an instance set by earlier
  // tests is not there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process has no instance yet.
  EXPECT_EXIT(
      {
        try {
          LogSingleton::GetInstance();
        } catch (const std::invalid_argument &e) {
          // The status tells the outcomes apart: 7 for the right message, 3 for another one, and 1
          // when nothing was thrown. _Exit leaves at once, without running static destructors.
          std::_Exit(std::string(e.what()) == "No instance has been set!" ? 7 : 3);
        }
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST_F(LogTest, LevelsStampAndEcho) {
  // Drops what was printed during set-up, so the comparison sees this test's output alone.
  quiet.take();
  Log(LogLevel::Plain) << "plain " << 42 << end_log;
  Log(LogLevel::Detail) << "detail" << end_log;
  std::string echoed = quiet.take();
  // The echo has no stamp, although the kept Plain entry has one. A Detail entry has none in
  // either place.
  EXPECT_EQ(echoed, "plain 42\ndetail\n");

  auto entries = log.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].level, 2);
  EXPECT_TRUE(std::regex_search(entries[0].text, kStamp)) << entries[0].text;
  EXPECT_EQ(entries[0].text.substr(20), "plain 42");
  EXPECT_EQ(entries[1].level, 1);
  EXPECT_EQ(entries[1].text, "detail");
  EXPECT_GT(entries[0].time, 0);
}

TEST_F(LogTest, AnUnechoedEntryIsKeptButNotPrinted) {
  quiet.take();
  Log(LogLevel::Detail) << "for the verbose log" << end_log_unechoed;
  Log(LogLevel::Plain) << "printed" << end_log;
  EXPECT_EQ(quiet.take(), "printed\n");
  // messages() gives the text without the stamp, so the Plain entry compares as bare "printed".
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"for the verbose log", "printed"}));
  EXPECT_EQ(log.entries()[0].level, 1);
}

TEST_F(LogTest, RejectsUnknownLevelAndForeignStreams) {
  // The levels in use are recorded as 1 and 2; a value on either side of them must be refused.
  EXPECT_THROW(log.select_level(static_cast<LogLevel>(3)), std::invalid_argument);
  try {
    log.select_level(static_cast<LogLevel>(0));
  } catch (const std::invalid_argument &e) {
    EXPECT_STREQ(e.what(), "Invalid log_level");
  }
  std::ostringstream other;
  // The manipulator works only on the log's own stream, so an ordinary string stream makes its
  // cast fail.
  EXPECT_THROW(other << end_log, std::bad_cast);
}

TEST_F(LogTest, TextBeforeSelectJoinsTheNextEntry) {
  // Without end_log the text stays pending. The entry it joins takes the level chosen last, so the
  // whole line becomes Detail, level 1.
  Log(LogLevel::Plain) << "first part, ";
  Log(LogLevel::Detail) << "second part" << end_log;
  // No level selected: the entry is Plain.
  log << "orphan" << end_log;
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"first part, second part", "orphan"}));
  EXPECT_EQ(log.entries()[0].level, 1);
  EXPECT_EQ(log.entries()[1].level, 2);
}

TEST_F(LogTest, FileRecordsIgnoreCase) {
  log.set_log_file(1, "C:\\Logs\\Setup.log.full", false);
  // This is the same file as above in other letter case, so the second call takes the file over
  // and level 1 is left without one.
  log.set_log_file(0, "c:\\logs\\setup.LOG.full", true);
  EXPECT_EQ(log.log_file_name(1), "<no log was in use>");
  EXPECT_EQ(log.log_file_name(0), "c:\\logs\\setup.LOG.full");
  log.clear_log_files();
  EXPECT_EQ(log.log_file_name(0), "<no log was in use>");
}

// File level 1 receives all entries, level 0 the Plain ones alone. The last argument of
// set_log_file chooses between appending and starting the file anew, so "earlier run" survives and
// "stale" does not.
TEST_F(LogTest, ExitWritesPlainAppendedAndVerboseTruncated) {
  const fs::path plain = dir / "logs" / "setup.log", verbose = dir / "logs" / "setup.log.full";
  fs::create_directories(plain.parent_path());
  write_file(plain, "earlier run\n");
  write_file(verbose, "stale\n");
  log.set_log_file(1, verbose.string(), false);
  log.set_log_file(0, plain.string(), true);

  Log(LogLevel::Plain) << "two\nlines" << end_log;
  Log(LogLevel::Detail) << "hidden detail" << end_log;
  // An entry that already ends in a newline must not get a second one in the file.
  Log(LogLevel::Detail) << "ends in newline\n" << end_log;
  try {
    log.exit(0);
  } catch (const ProcessEnded &ended) {
    EXPECT_EQ(ended.status, 0);
  }

  // Read only after exit, because the entries reach the files there.
  std::string full = read_file(verbose), brief = read_file(plain);
  EXPECT_TRUE(std::regex_match(full, std::regex("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d two\nlines\n"
                                                "hidden detail\nends in newline\n"
                                                "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d Ending zelvan install\n")))
      << full;
  // Both Detail entries are absent here, and the earlier line still comes first.
  EXPECT_TRUE(std::regex_match(brief, std::regex("earlier run\n"
                                                 "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d two\nlines\n"
                                                 "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d Ending zelvan install\n")))
      << brief;
}

TEST_F(LogTest, ClosingMessageNamesTheVerboseLog) {
  log.set_log_file(1, (dir / "v.log").string(), false);
  const RunOutcome outcome{117};
  log.close_with(outcome);
  EXPECT_THROW(log.exit(1), ProcessEnded);
  auto messages = log.messages();
  // Stops the test when there are fewer than two messages, since the index below would wrap
  // around.
  ASSERT_GE(messages.size(), 2u);
  std::string expected_name = (dir / "v.log").string();
  // The message shows the name with backslashes, also when the path was given with slashes.
  for (char &c : expected_name)
    if (c == '/')
      c = '\\';
  EXPECT_EQ(messages[messages.size() - 2], "note: Installation incomplete.  Check " + expected_name + " for details");
  EXPECT_EQ(messages.back(), "Ending zelvan install");
}

TEST_F(LogTest, ClosingMessageWithoutVerboseLog) {
  const RunOutcome outcome{117};
  log.close_with(outcome);
  EXPECT_THROW(log.exit(0), ProcessEnded);
  // A second exit only ends the process.
  EXPECT_THROW(log.exit(0), ProcessEnded);
  // The exact list also shows that the second exit added neither another note nor another ending
  // line.
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"note: Installation incomplete.  Check <no log was in use> for details",
                                                      "Ending zelvan install"}));
}

// The run asks for status 0 but must end with 1, after one box that names the file.
TEST_F(LogTest, UnwritableFileIsFatal) {
  ScriptedBoxes boxes;
  const std::string path = unwritable_path(dir);
  log.set_log_file(1, path, false);
  try {
    log.exit(0);
    // Reached only if exit comes back without throwing, which would otherwise go unnoticed.
    FAIL() << "exit returned";
  } catch (const ProcessEnded &ended) {
    EXPECT_EQ(ended.status, 1);
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Cannot open log file " + path + " for writing");
}

// A flush reports the file it cannot write and returns; the run then ends with status 1 whatever
// it asks for, without a second attempt or a second box.
TEST_F(LogTest, AnUnwritableFileFoundByAFlushEndsTheRunAtItsExit) {
  ScriptedBoxes boxes;
  const std::string path = unwritable_path(dir);
  log.set_log_file(1, path, false);
  EXPECT_FALSE(log.flush_logs());
  EXPECT_EQ(boxes.shown().size(), 1u);
  // The box also leaves an entry in the log, marked as fatal.
  EXPECT_EQ(log.messages().back(), "mbox fatal: Cannot open log file " + path + " for writing");
  try {
    log.exit(0);
    FAIL() << "exit returned";
  } catch (const ProcessEnded &ended) {
    EXPECT_EQ(ended.status, 1);
  }
  // Still the one box from the flush: exit has not tried the file again.
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(log.messages().back(), "Ending zelvan install");
}

TEST_F(LogTest, FlushWritesWithoutExiting) {
  // The log makes the missing directories of its files.
  const fs::path verbose = dir / "new" / "deeper" / "flush.log";
  log.set_log_file(1, verbose.string(), false);
  Log(LogLevel::Detail) << "before flush" << end_log;
  EXPECT_TRUE(log.flush_logs());
  Log(LogLevel::Detail) << "after flush" << end_log;
  std::string text = read_file(verbose);
  EXPECT_NE(text.find("before flush\n"), std::string::npos);
  // The flush adds a line of its own, and that line is part of what it writes.
  EXPECT_NE(text.find("Writing messages to log files without exiting\n"), std::string::npos);
  // An entry made after the flush is not in the file yet; it waits for the next writing.
  EXPECT_EQ(text.find("after flush"), std::string::npos);
}

// Each entry is put together from several insertions, so text of two threads would mix if the log
// did not keep their pending entries apart. The order between threads is left open.
TEST_F(LogTest, EntriesOfConcurrentThreadsDoNotMix) {
  const int kThreads = 4, kEntries = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEntries; ++i)
        Log(LogLevel::Detail) << "thread " << t << " entry " << i << " end" << end_log;
    });
  for (auto &thread : threads)
    thread.join();
  auto texts = log.texts();
  // 4 threads with 200 entries each make 800; a lost or split entry changes the count.
  ASSERT_EQ(texts.size(), static_cast<size_t>(kThreads * kEntries));
  // One digit is enough for the thread, as they are numbered 0 to 3.
  const std::regex whole("thread \\d entry \\d+ end");
  for (const std::string &text : texts)
    EXPECT_TRUE(std::regex_match(text, whole)) << text;
}
