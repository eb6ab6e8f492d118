#include <gtest/gtest.h>

#include <cstdint>

#include "gui/progress_bars.h"

TEST(ProgressBars, PercentagesStayInRange) {
  struct Case {
    int64_t done, total;
    int percent;
  } cases[] = {
      {0, 100, 0},   {1, 3, 33},     {2, 3, 66},  {100, 100, 100}, {5000000000LL, 10000000000LL, 50},
      {0, 0, 0},     {5, 0, 100},    {-5, 0, 0},  {150, 100, 100}, {-1, 100, 0},
      {1, -100, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(bar_percent(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

TEST(ProgressBars, TitleShowsThePercentage) { EXPECT_EQ(progress_title(42), "42% - Zelvan Setup"); }
