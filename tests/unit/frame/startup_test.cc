#include <gtest/gtest.h>

#include "frame/run_outcome.h"
#include "frame/startup.h"
#include "frame/version.h"
#include "test_log.h"

TEST(Startup, ArchitectureSelection) {
  struct Case {
    const char *arch;
    bool valid, is_64bit;
  } cases[] = {{"", true, true},       {"x86_64", true, true}, {"64", true, true}, {"amd64", true, true},
               {"x86", true, false},   {"32", true, false},    {"i386", false, false}, {"arm", false, false}};
  for (const Case &c : cases) {
    bool is_64bit = !c.is_64bit;
    EXPECT_EQ(select_architecture(c.arch, is_64bit), c.valid) << c.arch;
    if (c.valid) {
      EXPECT_EQ(is_64bit, c.is_64bit) << c.arch;
    }
  }
  EXPECT_EQ(invalid_architecture_text("arm"), "Invalid option for --arch:  \"arm\"");
}

TEST(Startup, UnattendedModeFromOptions) {
  EXPECT_EQ(initial_unattended_mode(false, false), 0);
  EXPECT_EQ(initial_unattended_mode(false, true), 1);
  EXPECT_EQ(initial_unattended_mode(true, true), 2);
  EXPECT_EQ(initial_unattended_mode(true, false), 2);
}

TEST(Startup, LogFilesInTheStartingDirectory) {
  EXPECT_EQ(path_in_directory("C:\\work", "setup.log"), "C:\\work\\setup.log");
  EXPECT_EQ(path_in_directory("C:\\", "setup.log"), "C:\\setup.log");
  EXPECT_EQ(path_in_directory("/tmp/", "setup.log"), "/tmp/setup.log");
  TestLog &log = fresh_test_log();
  register_starting_log_files(log, "C:\\work");
  EXPECT_EQ(log.log_file_name(1), "C:\\work\\setup.log.full");
  EXPECT_EQ(log.log_file_name(0), "C:\\work\\setup.log");
}

TEST(Startup, UsageIsClosedTogetherWithTheClosingLine) {
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  log_usage();
  EXPECT_THROW(log.exit(0), ProcessEnded);
  std::string echoed = quiet.take();
  auto messages = log.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("\nCommand Line Options:\n -D --download ", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find("during execution.\nEnding zelvan install"), std::string::npos);
  EXPECT_EQ(echoed, messages[0] + "\n");
}

TEST(Startup, VersionText) { EXPECT_STREQ(setup_version, "2.844"); }

TEST(Startup, ExitStatusFromTheClosingMessage) {
  const struct {
    int closing_message;
    bool reboot;
    int status;
  } cases[] = {{0, false, 0},   {107, false, 0}, {110, false, 0}, {0, true, 118}, {118, true, 118},
               {117, false, 1}, {117, true, 1},  {116, false, 1}, {139, false, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(exit_status(RunOutcome{c.closing_message, c.reboot}), c.status) << c.closing_message << " " << c.reboot;
}
