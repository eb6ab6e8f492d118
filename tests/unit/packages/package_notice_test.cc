// The one-time notice of a package: picking with the entry hands it to the user interface.
#include <gtest/gtest.h>

#include "package_db_fixture.h"
#include "packages/package_entry.h"
#include "scripted_boxes.h"

namespace {

class PackageNoticeTest : public PackageDbTest {
protected:
  // Gives the entry both a notice id and a text before each test, so picking v through the entry
  // has something to hand over.
  void SetUp() override {
    e.fill_details().message_id = "notice-foo";
    e.fill_details().message_text = "foo 2 changes its configuration format.";
    e.add_version(v);
  }

  PackageEntry &e = entry("foo");
  VersionHandle v = version("foo", "2.0-1");
  ScriptedBoxes boxes;
};

TEST_F(PackageNoticeTest, PickingHandsTheNoticeToTheUserInterfaceWithoutABoxOfItsOwn) {
  e.apply_action(Install_action, v, install_source);
  EXPECT_EQ(boxes.notices(), (std::vector<Notice>{{"notice-foo", "foo 2 changes its configuration format."}}));
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(v->picked);
}

// Three ways to get no notice: picking without an entry, unpicking with one, and picking with an
// entry whose message id is empty, even though its text is still there.
TEST_F(PackageNoticeTest, OnlyPickingWithTheEntryShowsIt) {
  PackageEntry::set_picked(v, true, nullptr);
  PackageEntry::set_picked(v, false, &e);
  EXPECT_TRUE(boxes.notices().empty());
  e.fill_details().message_id.clear();
  PackageEntry::set_picked(v, true, &e);
  EXPECT_TRUE(boxes.notices().empty());
}

// Both unattended modes suppress the notice but not the selection itself: v must still end up
// picked.
TEST_F(PackageNoticeTest, NeverShownInUnattendedRuns) {
  for (int mode : {1, 2}) {
    set_unattended_mode(mode);
    e.apply_action(Install_action, v, install_source);
  }
  EXPECT_TRUE(boxes.notices().empty());
  EXPECT_TRUE(v->picked);
}

} // namespace
