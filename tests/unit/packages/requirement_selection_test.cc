/*
 * Checks how selecting a package pulls in what it requires. Each test builds packages in a fixture
 * database, runs the selection from one entry at depth zero, then looks at the returned count and
 * at the desired version and picked flag left on the others. Visited marks in the database carry
 * over between calls, so they have to be cleared before an independent walk.
 */
#include <gtest/gtest.h>

#include "package_fixture.h"
#include "packages/requirement_selection.h"
#include "test_log.h"
#include "zelfile_memory.h"

namespace {

// The desired version's text and whether it is picked, e.g. "1.0 picked", or "none".
std::string selection(PackageDatabase &db, const std::string &name) {
  // The name must be one that was already added, because the entry is dereferenced at once.
  const PackageEntry &e = *db.packages[name];
  if (!e.desired_version)
    return "none";
  return e.desired_version->canonical_version() + (e.desired_version->picked ? " picked" : "");
}

class SelectRequirementsTest : public ::testing::Test {
protected:
  // Clears the visited marks first, so that several calls in one test each walk afresh. Desired
  // versions and picked flags from earlier calls stay.
  int select(PackageEntry &entry, int trust = TRUST_CURR) {
    fixture.db.clear_visited();
    return select_requirements(fixture.db, entry, trust, 0);
  }


  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  PackageFixture fixture;
};

} // namespace

TEST_F(SelectRequirementsTest, PullsInTheTrustSelectedVersionRecursively) {
  for (int trust : {TRUST_CURR, TRUST_TEST}) {
    // Each trust level gets a fixture of its own, because the first pass leaves lib and base
    // selected.
    PackageFixture f;
    PackageEntry &app = f.selected("app", "1");
    PackageFixture::requires(app.curr_version, {{"lib"}, {"kept"}, {"unknown"}});
    PackageEntry &lib = f.offered("lib", "1.0");
    lib.test_version = f.version("lib", "2.0");
    PackageFixture::requires(lib.curr_version, {{"base"}});
    PackageFixture::requires(lib.test_version, {{"base"}});
    f.offered("base", "5");
    f.installed("kept", "1");

    // The two counted are lib and base. The installed package already meets its group, and the
    // unknown name has no package to select.
    EXPECT_EQ(select_requirements(f.db, app, trust, 0), 2) << trust;
    EXPECT_EQ(selection(f.db, "lib"), trust == TRUST_TEST ? "2.0 picked" : "1.0 picked");
    EXPECT_EQ(selection(f.db, "base"), "5 picked");
    EXPECT_EQ(selection(f.db, "kept"), "1");
  }
}

TEST_F(SelectRequirementsTest, ChoosesAmongAlternatives) {
  // Unmet groups prefer an alternative installed in some version, else the first one known.
  PackageEntry &app = fixture.selected("app", "1");
  // Each inner list is one group of alternatives, and one of them is enough to meet it.
  PackageFixture::requires(app.curr_version, {{"unknown", "offered", "leaving"}, {"unknown", "first", "second"},
                                              {"unknown"}, {"first", "kept"}});
  fixture.offered("offered", "1");
  // An installed package without a desired version is on its way out, so it does not meet the
  // group as it stands. Selection gives it back its version 1 without picking it, which keeps it
  // installed.
  fixture.installed("leaving", "1").desired_version = VersionHandle();
  fixture.offered("first", "1");
  fixture.offered("second", "1");
  fixture.installed("kept", "1");

  EXPECT_EQ(select(app), 2);
  EXPECT_EQ(selection(fixture.db, "leaving"), "1");
  EXPECT_EQ(selection(fixture.db, "offered"), "none");
  EXPECT_EQ(selection(fixture.db, "first"), "1 picked");
  EXPECT_EQ(selection(fixture.db, "second"), "none");
}

TEST_F(SelectRequirementsTest, TrustVersionNotMeetingTheRequirementFallsBackToOneThatDoes) {
  PackageEntry &app = fixture.selected("app", "1");
  PackageFixture::requires(app.curr_version, {{"lib>=2"}});
  fixture.offered("lib", "1.0");
  // Both 3.0 and 2.5 meet the condition while the current version 1.0 does not. The expected
  // choice is 2.5, which is neither the highest nor the first one added.
  fixture.version("lib", "3.0");
  fixture.version("lib", "2.5");

  EXPECT_EQ(select(app), 1);
  EXPECT_EQ(selection(fixture.db, "lib"), "2.5 picked");
  EXPECT_EQ(log.messages().back(),
            "Warning, the default trust level for package lib does not meet this specification lib >= 2");
}

TEST_F(SelectRequirementsTest, UnselectedOrKeptPackagesPullNothing) {
  PackageEntry &kept = fixture.installed("kept", "1");
  PackageFixture::requires(kept.installed_version, {{"lib"}});
  PackageEntry &skipped = fixture.offered("skipped", "1");
  PackageFixture::requires(skipped.curr_version, {{"lib"}});
  fixture.offered("lib", "1");
  // The first package desires its installed version but is not picked, and the second has no
  // desired version, so neither passes its requirement on.
  EXPECT_EQ(select(kept), 0);
  EXPECT_EQ(select(skipped), 0);
  EXPECT_EQ(selection(fixture.db, "lib"), "none");
  // A reinstall (desired = installed, picked) does pull its requirements in.
  kept.installed_version->picked = true;
  EXPECT_EQ(select(kept), 1);
  EXPECT_EQ(selection(fixture.db, "lib"), "1 picked");
}

TEST_F(SelectRequirementsTest, ChainIsFollowedThirtyOneRequirementsDeep) {
  // p00 needs p01, which needs p02, and so on up to p39.
  const int length = 40;
  auto name = [](int i) { return (i < 10 ? "p0" : "p") + std::to_string(i); };
  for (int i = 0; i < length; ++i) {
    PackageEntry &e = i == 0 ? fixture.selected(name(i), "1") : fixture.offered(name(i), "1");
    if (i + 1 < length)
      PackageFixture::requires(e.curr_version, {{name(i + 1)}});
  }
  // The count covers p01 to p31. The chain goes on to p39, so it is the depth limit that stops the
  // walk and not the end of the chain.
  EXPECT_EQ(select(*fixture.db.packages["p00"]), 31);
  EXPECT_EQ(selection(fixture.db, "p31"), "1 picked");
  EXPECT_EQ(selection(fixture.db, "p32"), "none");
}

TEST_F(SelectRequirementsTest, CyclesAndSharedRequirementsEnd) {
  PackageEntry &a = fixture.selected("a", "1");
  PackageEntry &b = fixture.selected("b", "1");
  PackageFixture::requires(a.curr_version, {{"c"}});
  PackageFixture::requires(b.curr_version, {{"c"}});
  PackageFixture::requires(fixture.offered("c", "1").curr_version, {{"d"}});
  PackageFixture::requires(fixture.offered("d", "1").curr_version, {{"c"}, {"a"}});
  // Marks are cleared once for both calls, since the second result depends on what the first one
  // visited. The first five are the group of a, the group of c, both groups of d, and the group of
  // a again.
  fixture.db.clear_visited();
  // Below the top each package is followed once, so the walk ends: a, c, d, then d's groups c
  // (already followed) and a (followed once more, as its top-level call did not mark it).
  // The later requirer counts its group but follows nothing again.
  EXPECT_EQ(select_requirements(fixture.db, a, TRUST_CURR, 0), 5);
  EXPECT_EQ(select_requirements(fixture.db, b, TRUST_CURR, 0), 1);
  EXPECT_EQ(selection(fixture.db, "d"), "1 picked");
}

TEST_F(SelectRequirementsTest, PickedSourceOfAKeptPackagePullsInItsBuildRequirements) {
  // Source versions are found through the process's database, which reads an empty root.
  zelfile_memory().clear();
  // The entry goes into the process-wide database, while app and gcc live in the fixture's own.
  std::unique_ptr<PackageEntry> &source_entry = PackageDatabase::instance().source_packages["app-src"];
  source_entry.reset(new PackageEntry("app-src"));
  VersionHandle source(new zelpackage("app-src", package_source));
  source->set_canonical_version("1.0");
  source_entry->add_version(source);
  PackageFixture::requires(source, {{"gcc"}});

  PackageEntry &app = fixture.installed("app", "1.0");
  app.installed_version->set_source_package_spec(PackageRequirement("app-src"));
  fixture.offered("gcc", "9");
  // Neither app nor its source is picked yet, so nothing is pulled in. Picking the source alone is
  // then enough to select gcc.
  EXPECT_EQ(select(app), 0);
  source->picked = true;
  EXPECT_EQ(select(app), 1);
  EXPECT_EQ(selection(fixture.db, "gcc"), "9 picked");
  // The process-wide database outlives this test, so the entry is taken out again.
  PackageDatabase::instance().source_packages.erase("app-src");
}
