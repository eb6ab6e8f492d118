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

  db().prune_unavailable(install_source);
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

  db().apply_default_trust(TRUST_TEST, install_source);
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
  db().apply_default_trust(TRUST_PREV, install_source);
  EXPECT_EQ(up.desired_version, up_curr);
  EXPECT_TRUE(up_curr->picked);
}

TEST_F(PackageDatabasePassTest, ClearVisited) {
  entry("a").set_visited(true);
  entry("b").set_visited(true);
  db().clear_visited();
  EXPECT_FALSE(entry("a").visited());
  EXPECT_FALSE(entry("b").visited());
  // Marks set after clearing stand until the next clearing, and can be taken back.
  entry("a").set_visited(true);
  entry("b").set_visited(true);
  entry("b").set_visited(false);
  EXPECT_TRUE(entry("a").visited());
  EXPECT_FALSE(entry("b").visited());
  db().clear_visited();
  EXPECT_FALSE(entry("a").visited());
}

// The look-ups made together go in groups of a fixed size: more requirements than one group holds,
// of every kind of answer, must each be answered as find_binary and find_source answer them.
TEST_F(PackageDatabasePassTest, LookUpsTogetherAnswerAsOneAtATime) {
  std::vector<PackageRequirement> requirements;
  for (int i = 0; i < 40; ++i) {
    std::string name = "p" + std::to_string(i);
    if (i % 5 != 4) {
      VersionHandle v = version(name, std::to_string(i % 3) + ".0-1");
      entry(name).add_version(v);
      if (i % 2 == 0)
        add_source(v);
    } else {
      entry(name); // no version at all
    }
    PackageRequirement r(i % 7 == 6 ? name + "-unknown" : name);
    if (i % 3 == 1) {
      r.set_operator(&PackageOperator::greater_equal);
      r.set_version(i % 2 ? "1.0" : "2.0"); // met for odd i only
    }
    requirements.push_back(r);
  }
  std::vector<const PackageRequirement *> asked;
  for (const PackageRequirement &r : requirements)
    asked.push_back(&r);
  std::vector<PackageEntry *> binaries(asked.size()), sources(asked.size());
  db().find_binaries(asked.data(), asked.size(), binaries.data());
  db().find_sources(asked.data(), asked.size(), sources.data());
  size_t found = 0;
  for (size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(binaries[i], db().find_binary(*asked[i])) << requirements[i];
    EXPECT_EQ(sources[i], db().find_source(*asked[i])) << requirements[i];
    found += binaries[i] != nullptr;
  }
  // Neither none nor all: the table has every kind of answer.
  EXPECT_GT(found, 10u);
  EXPECT_LT(found, asked.size() - 10);
}

// Sources found together are those source_package finds alone, for more records than one group
// holds: some with a source, some whose source is missing, some without a spec, some found before.
TEST_F(PackageDatabasePassTest, SourcesFoundTogether) {
  std::vector<VersionHandle> binaries, expected;
  for (int i = 0; i < 37; ++i) {
    VersionHandle v = version("s" + std::to_string(i), "1.0-1");
    entry(v->name()).add_version(v);
    VersionHandle source;
    if (i % 4 == 0 || i % 4 == 2)
      source = add_source(v);
    if (i % 4 == 1)
      v->set_source_package_spec(PackageRequirement("nowhere"));
    if (i % 4 == 2) {
      EXPECT_EQ(v->source_package(), source);
    }
    binaries.push_back(v);
    expected.push_back(source);
  }
  std::vector<_packageversion *> records;
  for (const VersionHandle &v : binaries)
    records.push_back(v.record());
  _packageversion::find_source_packages(records.data(), records.size());
  // What was found is kept: with the sources gone from the database, each record still has its own.
  db().source_packages.clear();
  for (size_t i = 0; i < binaries.size(); ++i)
    EXPECT_EQ(binaries[i]->source_package().record(), expected[i].record()) << binaries[i]->name();
}

} // namespace
