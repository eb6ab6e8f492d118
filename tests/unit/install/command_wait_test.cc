#include "install/command_wait.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(CommandWaitDuration, TheLargestWholeUnit) {
  const std::pair<std::chrono::milliseconds, const char *> cases[] = {
      {30min, "30 minutes"}, {1min, "1 minute"},      {90s, "90 seconds"}, {1s, "1 second"},
      {1500ms, "1500 milliseconds"}, {1ms, "1 millisecond"}, {0ms, "0 milliseconds"},
  };
  for (const auto &[duration, text] : cases)
    EXPECT_EQ(duration_text(duration), text);
}

TEST(CommandWaitWatch, ReportsEachStretchOnceAndEndsAtTheLimit) {
  CommandWait wait{30min, 1min, nullptr};
  CommandWaitWatch watch(wait);
  EXPECT_EQ(watch.after(50ms).report, "");
  EXPECT_EQ(watch.after(59999ms).report, "");
  EXPECT_EQ(watch.after(60020ms).report, "still running after 1 minute (it is ended after 30 minutes)");
  EXPECT_EQ(watch.after(60070ms).report, "");
  // A wait that slept through several minutes reports once, with the time it has reached.
  EXPECT_EQ(watch.after(185s).report, "still running after 3 minutes (it is ended after 30 minutes)");
  EXPECT_EQ(watch.after(200s).report, "");
  EXPECT_EQ(watch.after(29min + 59s).end_reason, "");
  const CommandWaitWatch::Step last = watch.after(30min);
  EXPECT_EQ(last.end_reason, "it ran longer than 30 minutes");
  EXPECT_EQ(last.report, "");
}

bool cancelled_now = false;

TEST(CommandWaitWatch, ACancelEndsTheCommandAtOnce) {
  CommandWait wait{30min, 1min, [] { return cancelled_now; }};
  CommandWaitWatch watch(wait);
  cancelled_now = false;
  EXPECT_EQ(watch.after(50ms).end_reason, "");
  cancelled_now = true;
  EXPECT_EQ(watch.after(100ms).end_reason, "setup was cancelled");
  cancelled_now = false;
}

} // namespace
