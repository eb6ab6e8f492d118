// The front end's side of a package's notice: shown once, remembered in the settings, and Cancel
// ends the run.
#include <gtest/gtest.h>

#include "cache_files.h"
#include "frame/settings.h"
#include "gui/package_notice.h"
#include "scripted_boxes.h"
#include "test_log.h"
#include "zelfile_memory.h"

namespace {

class PackageNoticeTest : public ::testing::Test {
protected:
  // Without a "setup.rc" in the local package directory the store uses the one under the root.
  void SetUp() override { zelfile_memory().clear(); }

  void notice() {
    show_package_notice("notice-foo", "foo 2 changes its configuration format.",
                        [this](const std::string &text, const char *caption, unsigned type) {
                          return boxes.show_box(text, caption, type);
                        });
  }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  CacheFiles cache;
  ScriptedBoxes boxes;
};

TEST_F(PackageNoticeTest, ShownOnceAndRememberedInTheSettings) {
  {
    SettingsStore settings(cache.dir());
    notice();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "foo 2 changes its configuration format.");
    EXPECT_EQ(boxes.shown()[0].caption, "Setup Alert");
    EXPECT_EQ(boxes.shown()[0].type, unsigned(MB_OKCANCEL | MB_ICONHAND | 0x40000 | 0x10000));
    EXPECT_EQ(settings.get("notice-foo"), std::optional<std::string>("1"));
    notice();
    EXPECT_EQ(boxes.shown().size(), 1u);
  }
  // A later run finds the identifier in the saved settings.
  SettingsStore next_run(cache.dir());
  notice();
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(PackageNoticeTest, CancelEndsTheRunWithoutRemembering) {
  SettingsStore settings(cache.dir());
  boxes.answer(IDCANCEL);
  try {
    notice();
    FAIL() << "the run went on";
  } catch (const ProcessEnded &ended) {
    EXPECT_EQ(ended.status, 1);
  }
  EXPECT_FALSE(settings.get("notice-foo"));
}

} // namespace
