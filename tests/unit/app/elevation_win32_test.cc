// The hand-over with the system's real launch: "runas" starts the copy, the parent waits for it and
// takes its status. Under Wine the user is an administrator, so the administrator test is scripted.
#include "app/elevation.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/run_outcome.h"
#include "test_log.h"

namespace {

// The real system, except that this user is no administrator and the program is cmd.exe.
class NotAdministrator : public ElevationSystem {
public:
  unsigned windows_major_version() override { return system_elevation().windows_major_version(); }
  bool is_administrator() override { return false; }
  bool program_path(std::string &path, unsigned long &) override {
    char directory[MAX_PATH];
    GetSystemDirectoryA(directory, MAX_PATH);
    path = std::string(directory) + "\\cmd.exe";
    return true;
  }
  long launch_elevated_and_wait(const std::string &path, const std::string &parameters,
                                unsigned long &error) override {
    seen_parameters = parameters;
    return system_elevation().launch_elevated_and_wait(path, parameters, error);
  }
  std::string seen_parameters;
};

TEST(ElevationWin32, TheParentWaitsForTheCopyAndEndsWithItsStatus) {
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  const std::filesystem::path logs =
      std::filesystem::temp_directory_path() / ("zelvan-elevation-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(logs);
  log.set_log_file(0, (logs / "setup.log").string(), false);
  RunOutcome outcome;
  NotAdministrator system;
  ASSERT_TRUE(needs_elevation(system, false));
  // cmd.exe ignores the " -B" after its own command.
  EXPECT_EQ(hand_over_to_elevated_copy(system, "/c exit 7", log, outcome), 7);
  EXPECT_EQ(system.seen_parameters, "/c exit 7 -B");
  // What the parent logged before the hand-over is on disk; the files are the copy's from then on.
  std::ifstream written(logs / "setup.log");
  std::string first;
  std::getline(written, first);
  EXPECT_NE(first.find("Attempting to elevate to Administrator"), std::string::npos) << first;
  EXPECT_EQ(log.log_file_name(0), "<no log was in use>");
  written.close();
  std::filesystem::remove_all(logs);
}

TEST(ElevationWin32, AProgramThatCannotStartIsAFailure) {
  unsigned long error = 0;
  EXPECT_EQ(system_elevation().launch_elevated_and_wait("C:\\no\\such\\program.exe", "", error), -1);
  EXPECT_NE(error, 0u);
}

} // namespace
