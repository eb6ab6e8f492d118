/*
 * Checks two different orders on versions. Version comparison weighs runs of digits by value and,
 * for records, takes the vendor version before the release. The order used by sets of handles goes
 * by name and version text without regard to case, so it also decides which records count as
 * duplicates.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "packages/version_compare.h"
#include "packages/version_handle.h"
#include "packages/zelpackage.h"

namespace {

// The expected result is exactly -1, 0 or 1 for a compared with b.
struct VersionPair {
  const char *a;
  const char *b;
  int expected;
};

VersionHandle make_version(const std::string &name, const std::string &version) {
  VersionHandle handle(new zelpackage(name, package_binary));
  handle->set_canonical_version(version);
  return handle;
}

} // namespace

// Digit runs compare by value, so 1.2 is below 1.10 and 1.01 equals 1.1. In 4.1.10-4 against
// 4.1.9-9 the 10 beats the 9 before the last number is reached.
TEST(CompareVersions, OrdersVersionTexts) {
  const VersionPair cases[] = {
      {"1.2", "1.10", -1},       {"1.0", "1.0a", -1},    {"2", "10", -1},          {"a", "1", -1},
      {"1.01", "1.1", 0},        {"1-2", "1-10", -1},    {"1.0", "", 1},           {"", "", 0},
      {"1.a", "1..b", 1},        {"1.0", "1.0", 0},      {"007", "7", 0},          {"0", "", 1},
      {"000", "0", 0},           {"1.0-1", "1.0", 1},    {"4.1.10-4", "4.1.9-9", 1}, {"1.0b", "1.0a", 1},
      {"1.0A", "1.0a", -1},      {"1a", "1.", 1},        {"1~rc1", "1", 1},        {"2.844", "2.9", 1},
      // Runs longer than any machine integer still compare by value.
      {"123456789012345678901234567890", "123456789012345678901234567891", -1},
      {"0000000000000000000000000000001", "2", -1},
      // Bytes above 0x7f are ordinary text characters, greater than every ASCII one.
      {"1.\xe9", "1.z", 1},
  };
  for (const VersionPair &c : cases) {
    EXPECT_EQ(compare_versions(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
    // Swapping the arguments must flip the sign, so each pair also checks the opposite direction.
    EXPECT_EQ(compare_versions(c.b, c.a), -c.expected) << '"' << c.b << "\" vs \"" << c.a << '"';
  }
}

// With 1.2-3-4 the vendor version is 1.2-3 and the release is 4, so it is below 1.2-3-10 by
// release. In 1.1-1 against 1.0-10 the vendor version decides and the larger release does not
// count.
TEST(CompareVersions, RecordsCompareVendorVersionThenRelease) {
  const VersionPair cases[] = {
      {"1.0-2", "1.0-10", -1},
      {"1.1-1", "1.0-10", 1},
      // Without a release the release is "0".
      {"1.0", "1.0-0", 0},
      {"1.0", "1.0-1", -1},
      // Only the last "-" separates the release.
      {"1.2-3-4", "1.2-3-10", -1},
      {"1.2-3-4", "1.2-4-1", -1},
      {"1.01-1", "1.1-01", 0},
  };
  for (const VersionPair &c : cases) {
    VersionHandle x = make_version("foo", c.a), y = make_version("foo", c.b);
    EXPECT_EQ(compare_version_records(x, y), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(compare_version_records(y, x), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(VersionSetOrder, IsTextOrderIgnoringCaseNotVersionOrder) {
  std::set<VersionHandle> versions;
  for (const char *version : {"1.9-1", "1.10-1", "1.2-1"})
    versions.insert(make_version("foo", version));
  versions.insert(make_version("Bar", "9"));
  std::vector<std::string> order;
  for (const VersionHandle &v : versions)
    order.push_back(v->name() + " " + v->canonical_version());
  EXPECT_EQ(order, (std::vector<std::string>{"Bar 9", "foo 1.10-1", "foo 1.2-1", "foo 1.9-1"}));
  // The text order puts 1.10-1 first although the version ordering finds it the newest.
  EXPECT_GT(compare_versions("1.10-1", "1.9-1"), 0);
}

TEST(VersionSetOrder, RefusesASecondRecordOfTheSameVersion) {
  std::set<VersionHandle> versions;
  // The version contains a letter so that its case can differ as well as that of the name.
  VersionHandle first = make_version("foo", "1.0a-1");
  first->set_short_description("from the first catalogue");
  versions.insert(first);
  // The same version from another catalogue, and the same texts in other letter case.
  for (auto [name, version] : {std::pair{"foo", "1.0a-1"}, {"foo", "1.0A-1"}, {"FOO", "1.0a-1"}})
    EXPECT_FALSE(versions.insert(make_version(name, version)).second) << name << " " << version;
  ASSERT_EQ(versions.size(), 1u);
  // A refused insert must leave the first record and its description in place, rather than swap in
  // the newcomer.
  EXPECT_EQ(versions.begin()->record(), first.record());
  EXPECT_EQ((*versions.begin())->short_description(), "from the first catalogue");
}
