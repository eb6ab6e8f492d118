// A log for tests: ending the process throws ProcessEnded instead, so a test can watch exits.
#pragma once

#include <string>
#include <vector>

#include "frame/log.h"

struct ProcessEnded {
  int status;
};

class TestLog : public LogFile {
public:
  // The texts of the entries closed so far (Plain ones with their time stamp).
  std::vector<std::string> texts() const;
  // Texts without the time stamp of Plain entries.
  std::vector<std::string> messages() const;

protected:
  [[noreturn]] void end_process(int status) override { throw ProcessEnded{status}; }
};

// A new TestLog, made the process-wide log writing through the stream layer; the previous test's
// log is discarded.
TestLog &fresh_test_log();

// Keeps the log's echo on standard output out of the test report; shows it when the test failed.
class QuietStdout {
public:
  QuietStdout();
  ~QuietStdout();
  // What was written so far; capturing goes on.
  std::string take();
};
