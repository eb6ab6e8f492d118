#include "packages/record_pool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

// Records made one after the other lie side by side, each on a cache line of its own, and a freed
// record is the next one given out.
TEST(RecordPoolTest, RecordsLieSideBySideAndFreedOnesAreReused) {
  RecordPool pool(40, RecordPool::kLine);
  auto *first = static_cast<unsigned char *>(pool.allocate());
  auto *second = static_cast<unsigned char *>(pool.allocate());
  auto *third = static_cast<unsigned char *>(pool.allocate());
  EXPECT_EQ(second - first, 64);
  EXPECT_EQ(third - second, 64);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 64, 0u);
  pool.release(second);
  EXPECT_EQ(pool.allocate(), second);
  // A new block starts once one is full; its records are usable as well.
  for (int i = 0; i < 2000; ++i)
    *static_cast<unsigned char *>(pool.allocate()) = 1;
  // A smaller alignment packs records closer.
  RecordPool packed(40, 16);
  auto *near = static_cast<unsigned char *>(packed.allocate());
  EXPECT_EQ(static_cast<unsigned char *>(packed.allocate()) - near, 48);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(near) % 16, 0u);
}
