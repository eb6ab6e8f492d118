/*
 * Builds the log that tests inspect and holds back standard output while they run. One log is
 * current at a time: fresh_test_log() replaces it, so references to the earlier one end there. A
 * QuietStdout captures from construction to destruction, and take() hands out the text in between.
 */
#include "test_log.h"

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "frame/file_sink.h"
#include "io/stream_file_sink.h"

namespace {
std::unique_ptr<TestLog> current;
// sizeof counts the closing null, hence the minus 1: 20 characters. Plain entries must be at least
// that long, or substr throws.
const size_t kStampLength = sizeof "2026/01/01 00:00:00 " - 1;
} // namespace

std::vector<std::string> TestLog::texts() const {
  std::vector<std::string> result;
  for (const LogEntry &entry : entries())
    result.push_back(entry.text);
  return result;
}

std::vector<std::string> TestLog::messages() const {
  std::vector<std::string> result;
  for (const LogEntry &entry : entries())
    result.push_back(entry.level == static_cast<int>(LogLevel::Plain) ? entry.text.substr(kStampLength) : entry.text);
  return result;
}

TestLog &fresh_test_log() {
  // The log and the settings reach their files as the program's do.
  set_file_sink(stream_file_sink());
  auto next = std::make_unique<TestLog>();
  // The new log is installed before the old one is destroyed by the assignment to current, so the
  // singleton does not point to a dead log in between.
  LogSingleton::SetInstance(*next);
  current = std::move(next);
  return *current;
}

QuietStdout::QuietStdout() { ::testing::internal::CaptureStdout(); }

QuietStdout::~QuietStdout() {
  // Fetching the text is also what ends the capture, so it happens whether or not the test failed.
  std::string text = ::testing::internal::GetCapturedStdout();
  if (::testing::Test::HasFailure())
    std::fputs(text.c_str(), stdout);
}

std::string QuietStdout::take() {
  std::string text = ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  return text;
}
