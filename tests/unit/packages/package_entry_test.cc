/*
 * Checks what a package entry stores and what it reports about itself. Entries are filled with
 * versions and categories, mostly through the fixture's database, and then queried for texts,
 * labels, captions, accessibility and log lines. Categories tie an entry to the database's
 * category index, which holds pointers to entries, so the tests also follow what copying and
 * destroying an entry does to that index. The action names at the end are free functions and need
 * no database.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "package_db_fixture.h"
#include "packages/package_entry.h"
#include "packages/package_requirement.h"

namespace {

class PackageEntryTest : public PackageDbTest {};

TEST_F(PackageEntryTest, CategoriesAreUniqueIgnoringCaseAndIndexed) {
  PackageEntry &e = entry("foo");
  e.add_category("Misc");
  e.add_category("misc");
  e.add_category("Devel");
  EXPECT_EQ(e.category_set.size(), 2u);
  // An assertion that stops the test, because the next line reads element 0 of the list.
  ASSERT_EQ(db().category_index["MISC"].size(), 1u);
  EXPECT_EQ(db().category_index["Misc"][0], &e);

  // Destroying the entry takes it out of every list; the categories stay, empty.
  db().packages.erase("foo");
  EXPECT_TRUE(db().category_index["Misc"].empty());
  EXPECT_TRUE(db().category_index["Devel"].empty());
}

// Only the exact spelling All is dropped, so all stays in the text. The rest comes out sorted, not
// in the order added: Devel, All, Base gives "Base, Devel".
TEST_F(PackageEntryTest, CategoryListTextLeavesOutExactlyAll) {
  const std::pair<std::vector<std::string>, const char *> cases[] = {
      {{"All"}, ""},
      {{"all"}, "all"},
      {{"Devel", "All", "Base"}, "Base, Devel"},
      {{}, ""},
  };
  for (const auto &c : cases) {
    PackageEntry e("x");
    for (const std::string &category : c.first)
      e.add_category(category);
    EXPECT_EQ(e.category_list_text(), c.second);
  }
}

TEST_F(PackageEntryTest, VersionSetKeepsTheFirstOfEqualVersions) {
  PackageEntry &e = entry("foo");
  VersionHandle first = version("foo", "1.0a-1");
  e.add_version(first);
  // Differs from the first version only in the case of one letter, which counts as equal, so the
  // set does not grow: four additions leave three members.
  e.add_version(version("foo", "1.0A-1"));
  e.add_version(version("foo", "1.10-1"));
  e.add_version(version("foo", "1.9-1"));
  ASSERT_EQ(e.version_set.size(), 3u);
  // Compares the records themselves, since the two equal versions could not be told apart by their
  // order in the set.
  EXPECT_EQ(e.version_set.begin()->record(), first.record());
  // Text order, not version order.
  EXPECT_EQ(std::next(e.version_set.begin())->operator->()->canonical_version(), "1.10-1");

  // Only a version found in the set can become the installed one. 2.0-1 was never added, so the
  // field stays empty; 1.9-1 is found through a new handle with the same text.
  e.set_installed_version(version("foo", "2.0-1"));
  EXPECT_FALSE(e.installed_version);
  e.set_installed_version(version("foo", "1.9-1"));
  EXPECT_EQ(e.installed_version->canonical_version(), "1.9-1");
}

TEST_F(PackageEntryTest, CopyLeavesOutFileNameAndNotice) {
  PackageEntry &e = entry("foo");
  e.add_category("Base");
  VersionHandle v = version("foo", "1.0-1");
  e.add_version(v);
  e.curr_version = e.desired_version = v;
  e.fill_details().installed_file_name = "foo-1.0-1.tar.bz2";
  e.fill_details().message_id = "foo-notice";
  e.fill_details().message_text = "Read this";
  e.fill_details().architecture = "x86_64";
  e.fill_details().priority = "optional";
  e.set_visited(true);

  {
    // The copy lives in its own block so that it is destroyed before the index is checked.
    // Destroying an entry takes it out of the category lists, and that must not remove the
    // original.
    PackageEntry copy(e);
    EXPECT_EQ(copy.name, "foo");
    EXPECT_EQ(copy.category_set, e.category_set);
    EXPECT_EQ(copy.version_set, e.version_set);
    EXPECT_EQ(copy.curr_version, v);
    EXPECT_EQ(copy.desired_version, v);
    EXPECT_EQ(copy.details().architecture, "x86_64");
    EXPECT_EQ(copy.details().priority, "optional");
    EXPECT_TRUE(copy.visited());
    EXPECT_EQ(copy.details().installed_file_name, "");
    EXPECT_EQ(copy.details().message_id, "");
    EXPECT_EQ(copy.details().message_text, "");
  }
  // The copy was never listed; the original still is.
  ASSERT_EQ(db().category_index["Base"].size(), 1u);
  EXPECT_EQ(db().category_index["Base"][0], &e);
}

TEST_F(PackageEntryTest, DescriptionsLabelsAndLookups) {
  PackageEntry &e = entry("foo");
  VersionHandle old = version("foo", "1.0-1"), curr = version("foo", "2.0-1"), test = version("foo", "3.0-1");
  curr->set_short_description("The foo tool");
  test->set_short_description("Experimental foo");
  for (const VersionHandle &v : {old, curr, test})
    e.add_version(v);
  e.prev_version = old;
  e.curr_version = curr;
  e.test_version = test;
  // The text of the curr version is used, although the test version has one of its own.
  EXPECT_EQ(e.short_description(), "The foo tool");
  EXPECT_STREQ(e.trust_label(old), "Prev");
  // A separate record with the same version text gets the label too, so the match is by version
  // and not by identity.
  EXPECT_STREQ(e.trust_label(version("foo", "2.0-1")), "Curr");
  EXPECT_STREQ(e.trust_label(test), "Test");
  EXPECT_STREQ(e.trust_label(version("foo", "4.0-1")), "Unknown");

  // Only 3.0-1 meets the first condition, which is enough for the entry to be found. Raising the
  // bound to 4.0-1 leaves no version that does.
  PackageRequirement newer("foo");
  newer.set_operator(&PackageOperator::greater_equal);
  newer.set_version("3.0-1");
  EXPECT_EQ(db().find_binary(newer), &e);
  newer.set_version("4.0-1");
  EXPECT_EQ(db().find_binary(newer), nullptr);
  EXPECT_EQ(db().find_source(PackageRequirement("foo")), nullptr);

  // An entry without versions is not an answer, even to a requirement that has no condition.
  entry("empty");
  EXPECT_EQ(db().find_binary(PackageRequirement("empty")), nullptr);
}

TEST_F(PackageEntryTest, AccessibilityOfVersionsAndSources) {
  PackageEntry &binary_only = entry("a");
  binary_only.add_version(version("a", "1.0-1"));
  EXPECT_TRUE(binary_only.any_version_accessible(install_source));
  EXPECT_FALSE(binary_only.any_source_accessible(install_source));

  PackageEntry &source_only = entry("b");
  // The binary is made unobtainable and only its source is offered, so the two queries must give
  // opposite answers, the reverse of the first entry.
  VersionHandle b = version("b", "1.0-1", false);
  source_only.add_version(b);
  add_source(b);
  EXPECT_FALSE(source_only.any_version_accessible(install_source));
  EXPECT_TRUE(source_only.any_source_accessible(install_source));
}

TEST_F(PackageEntryTest, ActionCaptions) {
  VersionHandle one = version("foo", "1.0-1"), two = version("foo", "2.0-1");
  VersionHandle one_source = add_source(one);
  struct Case {
    VersionHandle desired, installed;
    bool desired_picked, source_picked;
    // How the run obtains packages. It changes the caption of a picked installed version:
    // Reinstall when installing, Retrieve when only downloading.
    int source;
    const char *caption;
  } cases[] = {
      {VersionHandle(), one, false, false, internet_install, "Uninstall"},
      {VersionHandle(), VersionHandle(), false, false, internet_install, "Skip"},
      {one, one, true, false, internet_install, "Reinstall"},
      {one, one, true, false, local_install, "Reinstall"},
      {one, one, true, false, download_only, "Retrieve"},
      {one, one, false, true, internet_install, "Source"},
      {one, one, false, false, download_only, "Keep"},
      {two, one, true, false, internet_install, "2.0-1"},
      {two, VersionHandle(), false, false, internet_install, "2.0-1"},
  };
  for (const Case &c : cases) {
    PackageEntry e("foo");
    e.add_version(one);
    e.add_version(two);
    e.installed_version = c.installed;
    e.desired_version = c.desired;
    c.desired->set_picked_flag(c.desired_picked);
    // The source record is shared by all rows, so its flag is written in each one. Left set by the
    // Source row, it would spoil the Keep row that follows.
    one_source->set_picked_flag(c.source_picked);
    EXPECT_EQ(e.action_caption(c.source), c.caption) << c.caption;
  }
}

TEST(EntryActionTest, CaptionsAndOrder) {
  EXPECT_STREQ(entry_action_caption(Default_action), "Default");
  EXPECT_STREQ(entry_action_caption(Install_action), "Install");
  EXPECT_STREQ(entry_action_caption(Reinstall_action), "Reinstall");
  EXPECT_STREQ(entry_action_caption(Uninstall_action), "Uninstall");
  // Codes run from 0 to 3; one past either end has no caption. The order wraps, so Default follows
  // Uninstall.
  EXPECT_EQ(entry_action_caption(4), nullptr);
  EXPECT_EQ(entry_action_caption(-1), nullptr);
  EXPECT_EQ(next_entry_action(Reinstall_action), Uninstall_action);
  EXPECT_EQ(next_entry_action(Uninstall_action), Default_action);
}

TEST_F(PackageEntryTest, LogStatusDescribesSelectionAndVersions) {
  PackageEntry &e = entry("foo");
  VersionHandle one = installed("foo", "1.0-1"), two = version("foo", "2.0-1");
  // This requirement accounts for the depends line under 2.0-1; 1.0-1 is given none and gets no
  // such line.
  two->depends.push_back({PackageRequirement("bar")});
  e.add_version(one);
  e.add_version(two);
  e.installed_version = one;
  e.curr_version = two;
  e.desired_version = two;
  two->picked = true;
  e.add_category("Base");
  e.add_category("All");
  e.log_status(install_source);
  // The whole log is compared, so an extra or moved line fails. Unlike category_list_text, the
  // categories line includes All, and 1.0-1 is Unknown because no trust level points to it.
  EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                "[foo] action=2.0-1 trust=curr installed=1.0-1 src?=no",
                                "     categories=All, Base",
                                "    [Unknown] ver=1.0-1",
                                "    [Curr] ver=2.0-1",
                                "      depends=",
                            }));
}

} // namespace
