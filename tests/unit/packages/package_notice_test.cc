// The one-time notice of a package and the settings key that remembers it.
#include <gtest/gtest.h>

#include "cache_files.h"
#include "frame/settings.h"
#include "package_db_fixture.h"
#include "packages/package_entry.h"
#include "scripted_boxes.h"

namespace {

class PackageNoticeTest : public PackageDbTest {
protected:
  void SetUp() override {
    // Without a "setup.rc" in the local package directory the store uses the one under the root.
    zelfile_memory().clear();
    e.fill_details().message_id = "notice-foo";
    e.fill_details().message_text = "foo 2 changes its configuration format.";
    e.add_version(v);
  }

  CacheFiles cache;
  PackageEntry &e = entry("foo");
  VersionHandle v = version("foo", "2.0-1");
  ScriptedBoxes boxes;
};

TEST_F(PackageNoticeTest, ShownOnceAndRememberedInTheSettings) {
  {
    SettingsStore settings(local_dir);
    e.apply_action(Install_action, v);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "foo 2 changes its configuration format.");
    EXPECT_EQ(boxes.shown()[0].caption, "Setup Alert");
    EXPECT_EQ(boxes.shown()[0].type, unsigned(MB_OKCANCEL | MB_ICONHAND | 0x40000 | 0x10000));
    EXPECT_EQ(settings.get("notice-foo"), std::optional<std::string>("1"));

    e.apply_action(Install_action, v);
    e.cycle_action(v);
    e.cycle_action(v);
    EXPECT_EQ(boxes.shown().size(), 1u);
  }
  // A later run finds the identifier in the saved settings.
  SettingsStore next_run(local_dir);
  e.apply_action(Reinstall_action, v);
  e.installed_version = v;
  e.apply_action(Reinstall_action, v);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(PackageNoticeTest, OnlyPickingWithTheEntryShowsIt) {
  SettingsStore settings(local_dir);
  PackageEntry::set_picked(v, true, nullptr);
  PackageEntry::set_picked(v, false, &e);
  EXPECT_TRUE(boxes.shown().empty());
  e.fill_details().message_id.clear();
  PackageEntry::set_picked(v, true, &e);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PackageNoticeTest, NeverShownInUnattendedRuns) {
  SettingsStore settings(local_dir);
  for (int mode : {1, 2}) {
    unattended_mode = mode;
    e.apply_action(Install_action, v);
  }
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(v->picked);
  EXPECT_FALSE(settings.get("notice-foo"));
}

TEST_F(PackageNoticeTest, CancelEndsTheRunWithoutRemembering) {
  SettingsStore settings(local_dir);
  boxes.answer(IDCANCEL);
  try {
    e.apply_action(Install_action, v);
    FAIL() << "the run went on";
  } catch (const ProcessEnded &ended) {
    EXPECT_EQ(ended.status, 1);
  }
  EXPECT_FALSE(settings.get("notice-foo"));
}

} // namespace
