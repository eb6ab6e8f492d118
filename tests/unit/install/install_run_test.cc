#include "install/install_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "test_log.h"

namespace {

struct ClosingCase {
  int errors, files, removed;
  bool reboot;
  int mode;
  int expected;
};

TEST(ClosingMessage, FollowsErrorsThenRebootThenWhatWasDone) {
  const ClosingCase cases[] = {
      {0, 5, 0, false, 0, 107}, {0, 0, 2, false, 0, 112}, {0, 0, 0, false, 0, 106},
      {1, 5, 0, false, 0, 117}, {1, 0, 0, false, 0, 117}, {1, 0, 0, false, 1, 117},
      {2, 0, 3, false, 1, 117}, {0, 5, 0, false, 1, 0},   {0, 0, 2, false, 1, 0},
      {0, 5, 0, true, 0, 118},  {0, 5, 0, true, 1, 118},  {3, 5, 0, true, 1, 117},  {1, 0, 0, true, 0, 117},
  };
  for (const ClosingCase &c : cases) {
    InstallRun run;
    run.error_count = c.errors;
    run.installed_file_count = c.files;
    run.uninstalled_package_count = c.removed;
    EXPECT_EQ(closing_message(run, c.reboot, c.mode, 0), c.expected)
        << c.errors << " errors, " << c.files << " files, " << c.removed << " removed, mode " << c.mode;
  }
}

TEST(ClosingMessage, ARunFoundIncompleteBeforeTheInstallStaysIncomplete) {
  InstallRun run;
  run.installed_file_count = 5;
  for (int mode : {0, 1})
    for (bool reboot : {false, true})
      EXPECT_EQ(closing_message(run, reboot, mode, 117), 117) << "mode " << mode << ", reboot " << reboot;
}

TEST(InstallOutcome, TheRebootIsThisInstallsAndAFailedRunThatScheduledOneSaysSo) {
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  const std::string line = "Files that were in use will also be replaced at the next reboot";
  InstallRun run;
  run.installed_file_count = 5;
  run.reboot_scheduled = true;
  RunOutcome outcome = outcome_after_install(run, 1, RunOutcome{0, false});
  EXPECT_EQ(outcome.closing_message, 118);
  EXPECT_TRUE(outcome.reboot_needed);
  EXPECT_TRUE(log.messages().empty());

  // A later install that scheduled nothing needs no reboot; one found incomplete says it did.
  run.reboot_scheduled = false;
  outcome = outcome_after_install(run, 0, outcome);
  EXPECT_EQ(outcome.closing_message, 107);
  EXPECT_FALSE(outcome.reboot_needed);
  run.reboot_scheduled = true;
  outcome = outcome_after_install(run, 1, RunOutcome{117, false});
  EXPECT_EQ(outcome.closing_message, 117);
  EXPECT_TRUE(outcome.reboot_needed);
  const std::vector<std::string> messages = log.messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), line), 1);
}

} // namespace
