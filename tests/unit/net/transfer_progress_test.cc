#include "net/transfer_progress.h"

#include <gtest/gtest.h>

namespace {

TEST(TransferProgress, PercentageAmountsAndRate) {
  EXPECT_EQ(transfer_progress_text(1500000, 3000000, 1000), "50 %  (1500k/3000k)  1500.0 kB/s");
  EXPECT_EQ(transfer_progress_text(2048, 0, 4), "2048  512.0 kB/s");
  // Sizes beyond 32 bits keep their figures.
  EXPECT_EQ(transfer_progress_text(int64_t(5) << 30, int64_t(10) << 30, 1000000),
            "50 %  (5368709k/10737418k)  5368.7 kB/s");
}

} // namespace
