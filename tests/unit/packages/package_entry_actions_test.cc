/*
 * Drives a package entry through the action column and checks what each step selects. A test
 * builds versions and sources in the fixture's database, sets the installed and desired versions
 * by hand, then calls cycle_action for a click or apply_action for a given code. The outcome is
 * read from three places that must agree: desired_version, the picked flags of that version and
 * its source, and the caption derived from them. State stays in the entry between calls, so the
 * order of the clicks matters.
 */
#include <gtest/gtest.h>

#include "package_db_fixture.h"
#include "packages/package_entry.h"

namespace {

class PackageActionTest : public PackageDbTest {
protected:
  // Clicks the action column count times and returns the captions seen after each click.
  std::vector<std::string> clicks(PackageEntry &e, const VersionHandle &default_version, int count) const {
    // The entry is not reset first, so a second call goes on from where the previous one stopped.
    std::vector<std::string> captions;
    for (int i = 0; i < count; ++i) {
      e.cycle_action(default_version, install_source);
      captions.push_back(e.action_caption(install_source));
    }
    return captions;
  }
};

// The default version makes no difference here: the installed one or an empty handle gives the
// same two steps. Four clicks end on Keep again, so the second pass starts from the same state as
// the first.
TEST_F(PackageActionTest, InstalledPackageNotInCatalogueTogglesKeepAndUninstall) {
  PackageEntry &e = entry("local");
  VersionHandle only = installed("local", "1.0-1");
  e.add_version(only);
  e.installed_version = e.desired_version = only;
  ASSERT_EQ(e.action_caption(install_source), "Keep");
  for (const VersionHandle &default_version : {only, VersionHandle()}) {
    EXPECT_EQ(clicks(e, default_version, 4), (std::vector<std::string>{"Uninstall", "Keep", "Uninstall", "Keep"}));
    EXPECT_FALSE(only->picked);
  }
}

TEST_F(PackageActionTest, UpgradeCyclesThroughNewSourceOthersUninstallAndKeep) {
  PackageEntry &e = entry("foo");
  VersionHandle old = version("foo", "0.9-1"), mine = version("foo", "1.0-1"), curr = version("foo", "2.0-1");
  VersionHandle mine_source = add_source(mine);
  add_source(curr);
  for (const VersionHandle &v : {old, mine, curr})
    e.add_version(v);
  e.installed_version = e.desired_version = mine;
  e.curr_version = curr;

  // The first two clicks are made one by one because the picked flags between them matter, and
  // clicks() reports captions only.
  e.cycle_action(curr, install_source);
  EXPECT_EQ(e.action_caption(install_source), "2.0-1");
  EXPECT_TRUE(curr->picked);

  e.cycle_action(curr, install_source);
  EXPECT_EQ(e.action_caption(install_source), "Source");
  // The Source step returns desired_version to the installed 1.0-1 and picks only its source, so
  // the binary is not installed again.
  EXPECT_EQ(e.desired_version, mine);
  EXPECT_FALSE(mine->picked);
  EXPECT_TRUE(mine_source->picked);

  // The other versions in set order, the default one left out, then removal and back.
  EXPECT_EQ(clicks(e, curr, 4), (std::vector<std::string>{"0.9-1", "Reinstall", "Uninstall", "Keep"}));
  // Source had picked mine_source and Reinstall had picked mine; back at Keep neither mark may
  // remain, or the caption would not read Keep.
  EXPECT_FALSE(mine_source->picked);
  EXPECT_FALSE(mine->picked);
}

TEST_F(PackageActionTest, NewPackageCyclesBetweenSkipAndDefault) {
  PackageEntry &e = entry("new");
  VersionHandle v = version("new", "1.0-1");
  e.add_version(v);
  EXPECT_EQ(e.action_caption(install_source), "Skip");
  EXPECT_EQ(clicks(e, v, 2), (std::vector<std::string>{"1.0-1", "Skip"}));
  // Without a default version the first click takes the first member of the set.
  EXPECT_EQ(clicks(e, VersionHandle(), 2), (std::vector<std::string>{"1.0-1", "Skip"}));
  EXPECT_FALSE(e.desired_version);
}

// The version itself cannot be had but its source can, so one click still selects it and puts the
// picked mark on the source instead of the binary.
TEST_F(PackageActionTest, DefaultVersionOnlyAsSourceIsFetchedAsSource) {
  PackageEntry &e = entry("srconly");
  VersionHandle v = version("srconly", "1.0-1", false);
  VersionHandle source = add_source(v);
  e.add_version(v);
  e.cycle_action(v, install_source);
  EXPECT_EQ(e.desired_version, v);
  EXPECT_FALSE(v->picked);
  EXPECT_TRUE(source->picked);
}

TEST_F(PackageActionTest, StepThroughSetKeepsSourceChoiceWhereSourceCanBeHad) {
  PackageEntry &e = entry("foo");
  VersionHandle a = version("foo", "1.0-1"), b = version("foo", "2.0-1"), c = version("foo", "3.0-1"),
                d = version("foo", "4.0-1");
  VersionHandle a_source = add_source(a), b_source = add_source(b), c_source = add_source(c, false);
  for (const VersionHandle &v : {a, b, c, d})
    e.add_version(v);
  // Starts in mid-cycle with 1.0-1 desired and its source picked; that source choice is what the
  // next click carries over to 2.0-1.
  e.desired_version = a;
  a_source->picked = true;

  e.cycle_action(d, install_source);
  EXPECT_EQ(e.desired_version, b);
  EXPECT_TRUE(b->picked);
  EXPECT_TRUE(b_source->picked);

  // 3.0-1's source cannot be had, so it is left unpicked; 4.0-1 is the default and is skipped.
  c_source->picked = true;
  e.cycle_action(d, install_source);
  EXPECT_EQ(e.desired_version, c);
  EXPECT_FALSE(c_source->picked);
  e.cycle_action(d, install_source);
  EXPECT_FALSE(e.desired_version);
}

TEST_F(PackageActionTest, ApplyActionCodes) {
  struct Case {
    const char *name;
    int action;
    // installed also makes 1.0-1 the desired version, base adds the category, and accessible
    // applies to 2.0-1 alone.
    bool installed, base, accessible;
    // expected: desired is "none", "default" or "installed"; picked flags of desired and its source
    const char *desired;
    bool picked, source_picked;
  } cases[] = {
      {"default, installed", Default_action, true, false, true, "default", true, false},
      {"default, base", Default_action, false, true, true, "default", true, false},
      {"default, neither", Default_action, false, false, true, "none", false, false},
      {"install", Install_action, true, false, true, "default", true, false},
      {"install, not accessible", Install_action, false, false, false, "default", false, true},
      {"reinstall", Reinstall_action, true, false, true, "installed", true, false},
      {"reinstall, not installed", Reinstall_action, false, false, true, "none", false, false},
      {"uninstall", Uninstall_action, true, false, true, "none", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a new foo, since the versions, category and flags of the row before would
    // otherwise carry over.
    clear_database();
    PackageEntry &e = entry("foo");
    VersionHandle mine = version("foo", "1.0-1"), curr = version("foo", "2.0-1", c.accessible);
    add_source(mine)->picked = true;
    // Starts as the opposite of the expected value, so a row that selects 2.0-1 passes only if the
    // action really sets the flag. In the row that is not accessible it goes from false to true.
    add_source(curr)->picked = !c.source_picked;
    e.add_version(mine);
    e.add_version(curr);
    if (c.installed)
      e.installed_version = e.desired_version = mine;
    if (c.base)
      e.add_category("base");

    // The default version is passed for every code, yet Reinstall must select the installed 1.0-1
    // and Uninstall must select nothing.
    e.apply_action(c.action, curr, install_source);
    const std::string desired = c.desired;
    VersionHandle expected = desired == "default" ? curr : desired == "installed" ? mine : VersionHandle();
    EXPECT_EQ(e.desired_version, expected);
    // With nothing desired there is no version whose flags could be read.
    if (!expected)
      continue;
    EXPECT_EQ(expected->picked, c.picked);
    EXPECT_EQ(expected->source_package()->picked, c.source_picked);
  }
}

TEST_F(PackageActionTest, InstallOfTheInstalledVersionUnpicksBoth) {
  PackageEntry &e = entry("foo");
  VersionHandle mine = version("foo", "1.0-1");
  VersionHandle source = add_source(mine);
  e.add_version(mine);
  e.installed_version = mine;
  // Both marks are set beforehand, so the checks below show that Install clears them when the
  // version is already installed.
  mine->picked = source->picked = true;
  e.apply_action(Install_action, mine, install_source);
  EXPECT_EQ(e.action_caption(install_source), "Keep");
  EXPECT_FALSE(mine->picked);
  EXPECT_FALSE(source->picked);

  // Default on the installed version picks nothing either; an unknown code changes nothing.
  e.apply_action(Default_action, mine, install_source);
  EXPECT_FALSE(mine->picked);
  e.apply_action(7, VersionHandle(), install_source);
  EXPECT_EQ(e.desired_version, mine);
}

} // namespace
