#include "packages/version_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/zelpackage.h"

namespace {

// Counts the records destroyed, so that a member held twice or dropped early shows.
class CountedVersion : public zelpackage {
public:
  CountedVersion(const std::string &version, int &destroyed) : zelpackage("foo", package_binary), destroyed_(destroyed) {
    set_canonical_version(version);
  }
  ~CountedVersion() override { ++destroyed_; }

private:
  int &destroyed_;
};

std::vector<std::string> versions_in(const VersionSet &set) {
  std::vector<std::string> texts;
  for (const VersionHandle &v : set)
    texts.push_back(v->canonical_version());
  return texts;
}

} // namespace

// The first members lie in the set itself and the rest move out to an array of their own: the
// order, the erasures, the copies and the records' lifetimes must not notice where they lie.
TEST(VersionSet, MembersKeepTheirOrderAndLifetimeWhereverTheyLie) {
  int destroyed = 0;
  {
    VersionSet set;
    for (const char *version : {"3", "1", "4", "2", "5"})
      EXPECT_TRUE(set.insert(VersionHandle(new CountedVersion(version, destroyed))).second) << version;
    EXPECT_FALSE(set.insert(VersionHandle(new CountedVersion("4", destroyed))).second);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(versions_in(set), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    VersionSet copy(set);
    EXPECT_EQ(copy, set);
    VersionSet::const_iterator next = set.erase(set.find(*std::next(set.begin(), 2)));
    EXPECT_EQ((*next)->canonical_version(), "4");
    set.erase(set.begin());
    EXPECT_EQ(versions_in(set), (std::vector<std::string>{"2", "4", "5"}));
    // The copy still holds every record.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(versions_in(copy), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    copy = set;
    EXPECT_EQ(destroyed, 3);
    VersionSet small{*set.begin()};
    small.insert(*std::next(set.begin()));
    EXPECT_NE(small, set);
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(versions_in(small), (std::vector<std::string>{"2", "4"}));
  }
  EXPECT_EQ(destroyed, 6);
}
