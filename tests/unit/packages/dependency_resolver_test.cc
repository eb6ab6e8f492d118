#include <gtest/gtest.h>

#include "package_fixture.h"
#include "packages/dependency_resolver.h"
#include "recording_progress.h"
#include "test_log.h"

namespace {

class DependencyCheckTest : public ::testing::Test {
protected:
  bool check() { return resolver.check_dependencies(fixture.db, progress); }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  PackageFixture fixture;
  RecordingProgress progress;
  DependencyResolver resolver;
};

std::string missing(const std::string &name, const std::string &version, const std::string &requirers) {
  return name + "\t(" + version + ")\r\n\t\r\n\tRequired by: " + requirers + "\r\n\r\n";
}

} // namespace

TEST_F(DependencyCheckTest, NothingMissingWhenRequirementsAreInstalledAndKept) {
  PackageFixture::requires(fixture.selected("app", "1.0").curr_version, {{"lib"}, {"unknown"}, {}});
  fixture.installed("lib", "2.0");
  EXPECT_TRUE(check());
  EXPECT_EQ(resolver.missing_report(), "");
  EXPECT_EQ(progress.lines, (std::vector<std::string>{"action Checking prerequisites...", "package ", "file ",
                                                      "package app", "file 50 %  (1/2)", "bar 1/2", "package lib",
                                                      "file 100 %  (2/2)", "bar 2/2"}));
}

TEST_F(DependencyCheckTest, ReportsWhatIsNotSelectedInASatisfyingVersion) {
  // app needs lib (being removed), tool (only offered) and new>=2 (kept in 1.0).
  PackageEntry &app = fixture.selected("app", "1.0");
  PackageFixture::requires(app.curr_version, {{"lib"}, {"tool"}, {"new>=2"}});
  fixture.installed("lib", "1.0").desired_version = VersionHandle();
  fixture.offered("tool", "3.0").curr_version->set_short_description("A tool");
  fixture.installed("new", "1.0").curr_version = fixture.version("new", "2.0");
  EXPECT_FALSE(check());
  EXPECT_EQ(resolver.missing_report(), missing("lib", "1.0", "app") + missing("new", "2.0", "app") +
                                           "tool\t(3.0)\r\n\tA tool\r\n\tRequired by: app\r\n\r\n");
}

TEST_F(DependencyCheckTest, ARequirementNoVersionMeetsIsNotReported) {
  // Nothing the run could select meets lib>=5 or tool>=2, so neither is missing; tool's desired
  // version is not the one that comes first in its set.
  PackageFixture::requires(fixture.selected("app", "1").curr_version, {{"lib>=5"}, {"tool>=2"}});
  fixture.installed("lib", "1.0").curr_version = fixture.version("lib", "2.0");
  fixture.installed("tool", "1.5");
  fixture.version("tool", "1.0");
  EXPECT_TRUE(check());
  EXPECT_EQ(resolver.missing_report(), "");
}

TEST_F(DependencyCheckTest, TwoRequirersAndChainsOfMissingPackages) {
  // a and b need c; c needs d, which is reported because c is checked in turn.
  PackageFixture::requires(fixture.selected("b", "1").curr_version, {{"c"}});
  PackageFixture::requires(fixture.selected("a", "1").curr_version, {{"c"}});
  PackageFixture::requires(fixture.offered("c", "1").curr_version, {{"d"}, {"a"}});
  fixture.offered("d", "1");
  EXPECT_FALSE(check());
  EXPECT_EQ(resolver.missing_report(), missing("c", "1", "a, b") + missing("d", "1", "c"));
  // The total counts the packages present at the start; the percentage runs past 100.
  std::vector<std::string> &lines = progress.lines;
  EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
            (std::vector<std::string>{"package c", "file 150 %  (3/2)", "bar 3/2", "package d",
                                      "file 200 %  (4/2)", "bar 4/2"}));
}

TEST_F(DependencyCheckTest, OnlyTheFirstAlternativeAndTheCurrVersionCount) {
  // The group "x or y" is unmet although y is kept; the desired version's own requirement on z
  // is not looked at, the curr version's requirement on w is.
  PackageEntry &app = fixture.installed("app", "1.0");
  PackageFixture::requires(app.installed_version, {{"z"}});
  app.curr_version = fixture.version("app", "2.0");
  PackageFixture::requires(app.curr_version, {{"x", "y"}, {"w"}});
  fixture.offered("x", "1");
  fixture.installed("y", "1");
  fixture.offered("z", "1");
  fixture.offered("w", "1");
  EXPECT_FALSE(check());
  EXPECT_EQ(resolver.missing_report(), missing("w", "1", "app") + missing("x", "1", "app"));
}

TEST_F(DependencyCheckTest, ProgressIsShownWhenThePercentageChangesAndAtTheEnd) {
  // 300 selected packages; the last one needs "extra", checked after them at the same 100 %.
  for (int i = 0; i < 300; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "p%03d", i);
    PackageEntry &entry = fixture.selected(name, "1");
    if (i == 299)
      PackageFixture::requires(entry.curr_version, {{"extra"}});
  }
  fixture.offered("extra", "1");
  EXPECT_FALSE(check());
  std::vector<std::string> shown;
  for (size_t i = 3; i + 2 < progress.lines.size(); i += 3) {
    ASSERT_EQ(progress.lines[i].compare(0, 8, "package "), 0) << progress.lines[i];
    shown.push_back(progress.lines[i].substr(8) + " " + progress.lines[i + 1] + " " + progress.lines[i + 2]);
  }
  ASSERT_EQ(shown.size(), 102u) << "each percentage from 0 to 100 once, and the last package";
  EXPECT_EQ(shown[0], "p000 file 0 %  (1/300) bar 1/300");
  EXPECT_EQ(shown[1], "p002 file 1 %  (3/300) bar 3/300");
  EXPECT_EQ(shown[100], "p299 file 100 %  (300/300) bar 300/300");
  EXPECT_EQ(shown[101], "extra file 100 %  (301/300) bar 301/300");
}

TEST_F(DependencyCheckTest, RequirerCheckedTwiceIsListedOnce) {
  // b is selected in 1.0 but a needs b>=2, so b is missing and comes round again.
  PackageFixture::requires(fixture.selected("a", "1").curr_version, {{"b>=2"}});
  PackageEntry &b = fixture.selected("b", "1.0");
  b.curr_version = fixture.version("b", "2.0");
  PackageFixture::requires(b.curr_version, {{"c"}});
  fixture.offered("c", "1");
  EXPECT_FALSE(check());
  EXPECT_EQ(resolver.missing_report(), missing("b", "2.0", "a") + missing("c", "1", "b"));
}

TEST_F(DependencyCheckTest, NamesDifferingInCaseAreDifferentPackages) {
  PackageFixture::requires(fixture.selected("app", "1").curr_version, {{"foo"}, {"Foo"}});
  fixture.offered("foo", "1");
  fixture.offered("Foo", "2");
  EXPECT_FALSE(check());
  EXPECT_EQ(resolver.missing_report(), missing("Foo", "2", "app") + missing("foo", "1", "app"));
}

TEST_F(DependencyCheckTest, SelectMissingUsesTheChosenTrustLevel) {
  PackageFixture::requires(fixture.selected("app", "1").curr_version, {{"tool"}, {"lib"}});
  PackageEntry &tool = fixture.offered("tool", "1.0");
  tool.test_version = fixture.version("tool", "2.0");
  PackageEntry &lib = fixture.installed("lib", "3.0");
  lib.desired_version = VersionHandle(); // selected for removal, no curr version
  ASSERT_FALSE(check());
  EXPECT_EQ(resolver.missing_report(), missing("lib", "3.0", "app") + missing("tool", "1.0", "app"));
  resolver.choose_trust(TRUST_TEST);
  EXPECT_EQ(resolver.missing_report(), missing("lib", "3.0", "app") + missing("tool", "2.0", "app"));

  resolver.choose_trust(0);
  resolver.select_missing();
  EXPECT_EQ(resolver.trust(), TRUST_CURR);
  EXPECT_TRUE(tool.desired_version == tool.curr_version);
  EXPECT_TRUE(tool.curr_version->picked);
  EXPECT_TRUE(lib.desired_version == lib.installed_version);
  EXPECT_FALSE(lib.installed_version->picked);
  std::vector<std::string> lines = log.messages();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"Adding required dependency lib: Selecting already-installed version 3.0.",
                                      "Adding required dependency tool: Selecting version 1.0 for installation."}));
  EXPECT_TRUE(check());
}

TEST_F(DependencyCheckTest, ARequirementWithNoVersionToSelectStaysUnmet) {
  // lib is offered only as a test version and is not installed.
  PackageFixture::requires(fixture.selected("app", "1").curr_version, {{"lib"}, {"tool"}});
  PackageEntry &lib = fixture.entry("lib");
  lib.test_version = fixture.version("lib", "2.0");
  PackageEntry &tool = fixture.offered("tool", "1.0");
  ASSERT_FALSE(check());
  EXPECT_EQ(resolver.missing_report(), missing("lib", "no version to select", "app") + missing("tool", "1.0", "app"));

  const size_t logged_before = log.messages().size();
  EXPECT_EQ(resolver.select_missing(), 1);
  EXPECT_FALSE(lib.desired_version);
  EXPECT_TRUE(tool.desired_version == tool.curr_version);
  std::vector<std::string> lines = log.messages();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + logged_before, lines.end()),
            (std::vector<std::string>{"Unmet dependency lib: no version to select, required by app",
                                      "Adding required dependency tool: Selecting version 1.0 for installation."}));
  EXPECT_FALSE(check()) << "still unmet";

  // With the test versions allowed, it is selected.
  resolver.choose_trust(TRUST_TEST);
  EXPECT_EQ(resolver.missing_report(), missing("lib", "2.0", "app"));
  EXPECT_EQ(resolver.select_missing(), 0);
  EXPECT_TRUE(lib.desired_version == lib.test_version);
  EXPECT_TRUE(lib.test_version->picked);
  EXPECT_TRUE(check());
}
