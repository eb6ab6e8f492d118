#include <gtest/gtest.h>

#include "package_db_fixture.h"
#include "packages/package_db.h"

namespace {

class PackageDatabasePassTest : public PackageDbTest {};

TEST_F(PackageDatabasePassTest, PruneKeepsWhatIsInstalledOrObtainable) {
  entry("installed").add_version(installed("installed", "1.0-1"));
  entry("installed").installed_version = *entry("installed").version_set.begin();
  entry("binary").add_version(version("binary", "1.0-1"));
  VersionHandle source_only = version("srconly", "1.0-1", false);
  entry("srconly").add_version(source_only);
  add_source(source_only);
  entry("gone").add_version(version("gone", "1.0-1", false));
  entry("gone").add_category("Devel");
  entry("empty");

  db().prune_unavailable();
  std::vector<std::string> left;
  for (const auto &named : db().packages)
    left.emplace_back(named.first);
  EXPECT_EQ(left, (std::vector<std::string>{"binary", "installed", "srconly"}));
  EXPECT_TRUE(db().category_index["Devel"].empty());
}

TEST_F(PackageDatabasePassTest, DefaultCategories) {
  entry("plain");
  entry("tool").add_category("Devel");
  db().add_default_categories();
  EXPECT_EQ(entry("plain").category_list_text(), "Misc");
  EXPECT_EQ(entry("tool").category_list_text(), "Devel");
  EXPECT_EQ(db().category_index["All"].size(), 2u);
  EXPECT_EQ(db().category_index["Misc"].size(), 1u);
}

TEST_F(PackageDatabasePassTest, DefaultTrustSelectsAndDropsEmptyCategories) {
  // Installed, with curr and test versions offered.
  PackageEntry &up = entry("up");
  VersionHandle up_mine = installed("up", "1.0-1"), up_curr = version("up", "2.0-1"), up_test = version("up", "3.0-1");
  for (const VersionHandle &v : {up_mine, up_curr, up_test})
    up.add_version(v);
  up.installed_version = up_mine;
  up.curr_version = up_curr;
  up.test_version = up_test;
  // A base package with no test version and a curr version that cannot be had.
  PackageEntry &base = entry("base");
  VersionHandle base_curr = version("base", "1.0-1", false);
  base.add_version(base_curr);
  base.curr_version = base_curr;
  base.add_category("Base");
  // Neither installed nor in Base or Misc.
  PackageEntry &extra = entry("extra");
  extra.add_version(version("extra", "1.0-1"));
  extra.curr_version = *extra.version_set.begin();
  extra.desired_version = extra.curr_version;
  // Installed only.
  PackageEntry &local = entry("local");
  local.add_version(installed("local", "1.0-1"));
  local.installed_version = *local.version_set.begin();

  PackageEntry("leaving").add_category("Obsolete");

  db().apply_default_trust(TRUST_TEST);
  EXPECT_EQ(up.desired_version, up_test);
  EXPECT_TRUE(up_test->picked);
  EXPECT_EQ(base.desired_version, base_curr);
  EXPECT_FALSE(base_curr->picked);
  EXPECT_FALSE(extra.desired_version);
  EXPECT_EQ(local.desired_version, local.installed_version);
  EXPECT_FALSE(local.installed_version->picked);
  EXPECT_EQ(db().category_index.count("Obsolete"), 0u);
  EXPECT_EQ(db().category_index.count("Base"), 1u);
  EXPECT_EQ(log.messages(), std::vector<std::string>{"Removing empty category Obsolete"});

  // prev selects like curr.
  db().apply_default_trust(TRUST_PREV);
  EXPECT_EQ(up.desired_version, up_curr);
  EXPECT_TRUE(up_curr->picked);
}

TEST_F(PackageDatabasePassTest, ClearVisited) {
  entry("a").set_visited(true);
  entry("b").set_visited(true);
  db().clear_visited();
  EXPECT_FALSE(entry("a").visited());
  EXPECT_FALSE(entry("b").visited());
}

} // namespace
