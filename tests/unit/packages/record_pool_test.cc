#include "packages/record_pool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

// Records made one after the other lie side by side, each aligned for any object, and a freed
// record is the next one given out.
TEST(RecordPoolTest, RecordsLieSideBySideAndFreedOnesAreReused) {
  RecordPool pool(40);
  auto *first = static_cast<unsigned char *>(pool.allocate());
  auto *second = static_cast<unsigned char *>(pool.allocate());
  auto *third = static_cast<unsigned char *>(pool.allocate());
  EXPECT_EQ(second - first, 48);
  EXPECT_EQ(third - second, 48);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % alignof(std::max_align_t), 0u);
  pool.release(second);
  EXPECT_EQ(pool.allocate(), second);
  // A new block starts once one is full; its records are usable as well.
  for (int i = 0; i < 2000; ++i)
    *static_cast<unsigned char *>(pool.allocate()) = 1;
}
