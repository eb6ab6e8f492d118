// The main of the Windows build's unit test programs: the disk's file providers, registered as the
// program's start-up registers them, then every test. (The native build's tests register their own
// providers under the same prefixes, so they keep GoogleTest's main.)
#include <gtest/gtest.h>

#include "io/disk_providers.h"

int main(int argc, char **argv) {
  register_disk_providers();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
