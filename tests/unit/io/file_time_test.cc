#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "io/file_time.h"

TEST(FileTime, SecondsSince1970BecomeTicksSince1601ClampedToWhatTheSystemHolds) {
  const int64_t epoch = 116444736000000000LL;
  const int64_t latest_seconds = (std::numeric_limits<int64_t>::max() - epoch) / 10000000LL;
  struct Case {
    int64_t seconds, ticks;
  } cases[] = {
      {0, epoch},
      {1700000000, epoch + 1700000000LL * 10000000LL},
      {latest_seconds, epoch + latest_seconds * 10000000LL},
      // A base-256 tar time far beyond the year 30828 stays at the latest time, not 1970.
      {latest_seconds + 1, epoch + latest_seconds * 10000000LL},
      {int64_t(1) << 61, epoch + latest_seconds * 10000000LL},
      {-epoch / 10000000LL + 1, 10000000LL},
      // Zero would mean "leave the time unchanged".
      {-epoch / 10000000LL, 10000000LL},
      {std::numeric_limits<int64_t>::min(), 10000000LL},
  };
  for (const Case &c : cases)
    EXPECT_EQ(file_time_from_unix(c.seconds), c.ticks) << c.seconds;
}
