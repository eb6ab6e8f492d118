// Over the in-memory files that stand in for "file://" in the native build.
#include "install/command_wait.h"

#include <gtest/gtest.h>

#include "frame/settings.h"
#include "memory_provider.h"
#include "test_log.h"

namespace {

using namespace std::chrono_literals;

TEST(CommandWaitSetting, WholeSecondsAboveZeroSetTheLimitAndAnythingElseIsLoggedAndIgnored) {
  const std::pair<const char *, std::chrono::milliseconds> cases[] = {
      {"1", 1s}, {"90", 90s}, {"3600", 60min}, {"0", 30min}, {"-5", 30min}, {"1.5", 30min}, {"ten", 30min},
      {"", 30min}, {"99999999999999999999", 30min},
  };
  MemoryProvider &files = memory_provider("file://");
  for (const auto &[value, limit] : cases) {
    TestLog &log = fresh_test_log();
    QuietStdout quiet;
    files.clear();
    files.files["/cache/setup.rc"] = std::string("script-timeout\n\t") + value + "\n";
    CommandWait wait = run_command_wait();
    {
      SettingsStore store("/cache");
      load_command_wait(store, wait);
    }
    EXPECT_EQ(wait.limit, limit) << value;
    const std::vector<std::string> messages = log.messages();
    ASSERT_EQ(messages.size(), 1u) << value;
    if (limit == 30min)
      EXPECT_EQ(messages[0], std::string("Ignoring script-timeout \"") + value +
                                 "\" in setup.rc: not a whole number of seconds above 0; scripts are ended after 30 "
                                 "minutes");
    else
      EXPECT_EQ(messages[0], "Scripts are ended after " + duration_text(limit) + " (script-timeout in setup.rc)");
  }
  // Without the setting the limit stays, and nothing is said.
  TestLog &log = fresh_test_log();
  files.clear();
  files.files["/cache/setup.rc"] = "net-method\n\tDirect\n";
  CommandWait wait = run_command_wait();
  {
    SettingsStore store("/cache");
    load_command_wait(store, wait);
  }
  EXPECT_EQ(wait.limit, 30min);
  EXPECT_TRUE(log.messages().empty());
}

} // namespace
