#include "gui/fatal_end.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "frame/exception.h"
#include "scripted_boxes.h"
#include "test_log.h"

namespace {

int status_of(void (*end)()) {
  try {
    end();
  } catch (const ProcessEnded &ended) {
    return ended.status;
  }
  return -1;
}

} // namespace

TEST(FatalEnd, UncaughtExceptionsAreReportedNamingTheThreadAndTypeAndEndTheRun) {
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  ScriptedBoxes boxes;
  EXPECT_EQ(status_of([] {
              report_uncaught_exception("install", Exception("here", "IO Error opening x.tar.xz", APPERR_IO_ERROR));
            }),
            1);
  EXPECT_EQ(status_of([] { report_uncaught_exception("main", std::runtime_error("boom")); }), 1);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Fatal Error: Uncaught Exception\nThread: install\nType: Exception\nMessage: IO Error opening x.tar.xz\nAppErrNo: 2");
  EXPECT_EQ(boxes.shown()[1].text, "Fatal Error: Uncaught Exception\nThread: main\nType: std::runtime_error\nMessage: boom");
  // The second exit only ends the process.
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"mbox fatal: " + boxes.shown()[0].text, "Ending zelvan install",
                                                      "mbox fatal: " + boxes.shown()[1].text}));
}

TEST(FatalEnd, ASystemErrorEndsTheRunAfterItsBox) {
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  ScriptedBoxes boxes;
  EXPECT_EQ(status_of([] { system_error_exit("CreateThread", 0); }), 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "CreateThread");
  EXPECT_EQ(log.messages().front(), "mbox fatal: " + boxes.shown()[0].text);
  EXPECT_EQ(log.messages().back(), "Ending zelvan install");
}
