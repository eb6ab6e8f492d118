#include "transports/low_speed_bound.h"

#include <gtest/gtest.h>

namespace {

TEST(LowSpeedBound, AByteNowAndThenRunsOutTheWindow) {
  // One byte every 20 seconds never leaves a wait of 30 seconds without progress.
  LowSpeedBound bound(60000);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(bound.exceeded());
    bound.add(20000, 0);
    bound.add(0, 1);
  }
  EXPECT_EQ(bound.wait_left(), 20000u);
  bound.add(20000, 1);
  EXPECT_TRUE(bound.exceeded());
  EXPECT_EQ(bound.wait_left(), 0u);
}

TEST(LowSpeedBound, EnoughBytesStartTheWindowAgain) {
  LowSpeedBound bound(60000);
  bound.add(50000, 1000);
  EXPECT_EQ(bound.wait_left(), 10000u);
  bound.add(5000, kLowSpeedBytes - 1000);
  EXPECT_EQ(bound.wait_left(), 60000u);
  // Waits longer than the window are cut to it.
  bound.add(0xffffffffu, 0);
  EXPECT_TRUE(bound.exceeded());
}

} // namespace
