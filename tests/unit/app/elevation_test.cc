// The hand-over to an elevated copy, with the system's part scripted.
#include "app/elevation.h"

#include <gtest/gtest.h>

#include "frame/run_outcome.h"
#include "test_log.h"

namespace {

// Answers from its public fields and starts nothing; launches are only noted, so a test can also
// check that none was asked for.
class ScriptedElevation : public ElevationSystem {
public:
  unsigned windows_major_version() override { return major; }
  bool is_administrator() override { return administrator; }
  bool program_path(std::string &path, unsigned long &error) override {
    path = "C:\\dl\\setup-x86_64.exe";
    // Set even when the path is given; the caller has a use for it only when has_path is false.
    error = 5;
    return has_path;
  }
  long launch_elevated_and_wait(const std::string &path, const std::string &parameters,
                                unsigned long &error) override {
    launched.push_back(path + " | " + parameters);
    error = 1223; // the user declined
    return status;
  }

  // The defaults describe a user who needs elevation: no administrator, on version 10. Each test
  // changes just the field it is about.
  unsigned major = 10;
  bool administrator = false;
  bool has_path = true;
  long status = 0;
  std::vector<std::string> launched;
};

TEST(Elevation, OnlyANonAdministratorOnVistaOrLaterWithoutNoAdminHandsOver) {
  ScriptedElevation system;
  EXPECT_TRUE(needs_elevation(system, false));
  EXPECT_FALSE(needs_elevation(system, true));
  system.administrator = true;
  EXPECT_FALSE(needs_elevation(system, false));
  system.administrator = false;
  // Vista is major version 6, so 5 is the last one before it.
  system.major = 5;
  EXPECT_FALSE(needs_elevation(system, false));
}

TEST(Elevation, TheCopyGetsTheArgumentsWithMinusBAndItsStatusIsOurs) {
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  RunOutcome outcome;
  ScriptedElevation system;
  // A value that is neither 0 nor 1, so it can only have come from the launch.
  system.status = 118;
  EXPECT_EQ(hand_over_to_elevated_copy(system, "-q -R \"C:\\My Root\"", log, outcome), 118);
  // The arguments must arrive unchanged, quotes included, with " -B" appended after them.
  EXPECT_EQ(system.launched, std::vector<std::string>{"C:\\dl\\setup-x86_64.exe | -q -R \"C:\\My Root\" -B"});
  EXPECT_EQ(outcome.closing_message, 139);
  EXPECT_EQ(log.messages().front(), "Attempting to elevate to Administrator");
}

TEST(Elevation, ARefusedOrImpossibleHandOverIsAFailure) {
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  RunOutcome outcome;
  ScriptedElevation system;
  // A launch result of -1 means no copy ran, and it becomes exit status 1 instead of being passed
  // on. The error set by the launch, 1223, ends up in the log, and closing_message keeps its 0.
  system.status = -1;
  EXPECT_EQ(hand_over_to_elevated_copy(system, "-q", log, outcome), 1);
  EXPECT_EQ(log.messages().back(), "The elevated copy could not be started (error 1223); nothing was done");
  EXPECT_EQ(outcome.closing_message, 0);

  // The same log and outcome serve the second half, so the message is looked for at the back of
  // the log. launched is emptied first, or the earlier launch would spoil the check that nothing
  // was started without a path.
  system.has_path = false;
  system.launched.clear();
  EXPECT_EQ(hand_over_to_elevated_copy(system, "-q", log, outcome), 1);
  EXPECT_TRUE(system.launched.empty());
  EXPECT_EQ(log.messages().back(), "GetModuleFileName() failed: 5");
}

TEST(Elevation, LogsThatCannotBeWrittenEndTheRunBeforeAnythingIsHandedOver) {
  QuietStdout quiet;
  fresh_test_log();
  // Differs from TestLog only in that flushing reports failure.
  struct UnwritableLog : TestLog {
    bool flush_logs() override { return false; }
  } log;
  RunOutcome outcome;
  ScriptedElevation system;
  // The scripted launch would return 0, so a result of 1 shows that the run ended before it; the
  // empty list confirms this.
  EXPECT_EQ(hand_over_to_elevated_copy(system, "-q", log, outcome), 1);
  EXPECT_TRUE(system.launched.empty());
  EXPECT_EQ(outcome.closing_message, 0);
}

} // namespace
