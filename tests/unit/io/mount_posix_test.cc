// The native build has no registry: recording the root always fails there, which shows what a
// refused registry write does.
#include <gtest/gtest.h>

#include "io/mount.h"
#include "scripted_boxes.h"
#include "test_log.h"

TEST(Mounts, ARootThatCannotBeRecordedIsReportedAndLeftToTheCaller) {
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  ScriptedBoxes boxes;
  read_mounts("D:\\chosen");
  EXPECT_FALSE(store_root());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "mount");
  EXPECT_EQ(log.messages().back(), "mbox fatal: " + boxes.shown()[0].text);
}
