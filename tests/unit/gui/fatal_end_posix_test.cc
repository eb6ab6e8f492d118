#include "gui/fatal_end.h"

#include <gtest/gtest.h>

#include "catalogue/scanner_fatal_error.h"

// The catalogue scanner's fatal error ends the process as the scanner always ended it: its message
// and a line end on standard error, status 2, no box.
TEST(FatalEndDeathTest, TheScannerFatalErrorEndsTheProcessWithItsMessageAndStatusTwo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(report_uncaught_exception("catalogue", ScannerFatalError("out of dynamic memory in yy_create_buffer()")),
              ::testing::ExitedWithCode(2), "^out of dynamic memory in yy_create_buffer\\(\\)\n$");
}
