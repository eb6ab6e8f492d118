/*
 * Checks the version conditions a package can place on another. An operator turns the result of a
 * version comparison into yes or no, a requirement joins it to a package name and a version text,
 * and requirement_satisfied_by applies the whole to one version. The tests follow that order, from
 * the operators alone, through the written form, to tables of requirements and versions.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "packages/package_requirement.h"
#include "packages/package_version.h"
#include "packages/zelpackage.h"

namespace {

// Builds a binary version on its own, without a database or entry, since the check needs only a
// name and a version text.
VersionHandle make_version(const std::string &name, const std::string &version) {
  VersionHandle handle(new zelpackage(name, package_binary));
  handle->set_canonical_version(version);
  return handle;
}

// Takes a null operator or an empty version text as well, so the tables can state requirements
// that set no condition.
PackageRequirement requirement(const char *name, const PackageOperator *op, const char *version) {
  PackageRequirement r(name);
  r.set_operator(op);
  r.set_version(version);
  return r;
}

} // namespace

TEST(PackageOperator, CodesTextsAndConditions) {
  struct Case {
    const PackageOperator &op;
    int code;
    const char *text;
    bool less, same, greater;
  } cases[] = {
      {PackageOperator::equal, 0, "==", false, true, false},
      {PackageOperator::less, 1, "<", true, false, false},
      {PackageOperator::greater, 2, ">", false, false, true},
      {PackageOperator::less_equal, 3, "<=", true, true, false},
      {PackageOperator::greater_equal, 4, ">=", false, true, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.op.code(), c.code);
    EXPECT_STREQ(c.op.text(), c.text);
    EXPECT_STREQ(PackageOperator::text_for(c.code), c.text);
    // The argument is a comparison result of which only the sign counts, hence -3 and 7 instead of
    // -1 and 1.
    EXPECT_EQ(c.op.holds(-3), c.less) << c.text;
    EXPECT_EQ(c.op.holds(0), c.same) << c.text;
    EXPECT_EQ(c.op.holds(7), c.greater) << c.text;
  }
  // Codes outside 0 to 4 give a fixed text, not a null pointer.
  EXPECT_STREQ(PackageOperator::text_for(5), "Unknown operator");
  EXPECT_STREQ(PackageOperator::text_for(-1), "Unknown operator");
}

TEST(PackageRequirement, StartsWithoutConditionAndWritesAsText) {
  PackageRequirement plain("bash");
  EXPECT_EQ(plain.op(), nullptr);
  EXPECT_EQ(plain.version(), "");
  std::ostringstream out;
  // Once an operator is set it is written even if the version is empty, which leaves "zlib == "
  // with a trailing space.
  out << plain << "|" << requirement("bash", &PackageOperator::greater_equal, "4.1") << "|"
      << requirement("zlib", &PackageOperator::equal, "");
  EXPECT_EQ(out.str(), "bash|bash >= 4.1|zlib == ");
}

// Names must match in full but not in case: Foo accepts foo, while foo accepts neither foobar nor
// fo. Leading zeros do not count in a digit run, so 1.01 equals 1.1, and 4.1.10-4 is newer than
// 4.1 because it goes on after the common part.
TEST(PackageRequirement, SatisfiedByVersions) {
  const PackageOperator *none = nullptr;
  struct Case {
    PackageRequirement r;
    const char *name, *version;
    bool satisfied;
  } cases[] = {
      {requirement("foo", none, ""), "foo", "1.0-1", true},
      {requirement("Foo", none, ""), "foo", "1.0-1", true},
      {requirement("foo", none, ""), "foobar", "1.0-1", false},
      {requirement("foo", none, ""), "fo", "1.0-1", false},
      // An operator without a version text sets no condition.
      {requirement("foo", &PackageOperator::less, ""), "foo", "1.0-1", true},
      {requirement("foo", &PackageOperator::equal, "1.0-1"), "foo", "1.0-1", true},
      {requirement("foo", &PackageOperator::equal, "1.0-1"), "foo", "1.0-2", false},
      {requirement("foo", &PackageOperator::greater_equal, "4.1"), "foo", "4.1.10-4", true},
      {requirement("foo", &PackageOperator::greater, "4.1"), "foo", "4.1", false},
      {requirement("foo", &PackageOperator::less_equal, "4.1"), "foo", "4.1", true},
      {requirement("foo", &PackageOperator::less, "4.1"), "foo", "4.0-9", true},
      // Versions compare by the version ordering, digit runs as numbers: 1.9 is older than 1.10.
      {requirement("foo", &PackageOperator::greater_equal, "1.10"), "foo", "1.9-1", false},
      {requirement("foo", &PackageOperator::less, "1.10"), "foo", "1.9-1", true},
      {requirement("foo", &PackageOperator::greater, "1.9"), "foo", "1.10-1", true},
      {requirement("foo", &PackageOperator::equal, "1.1"), "foo", "1.01", true},
  };
  for (const Case &c : cases) {
    std::ostringstream text;
    text << c.r << " by " << c.name << " " << c.version;
    EXPECT_EQ(requirement_satisfied_by(c.r, make_version(c.name, c.version)), c.satisfied) << text.str();
  }
  // An empty handle satisfies nothing, not even a requirement without a condition.
  EXPECT_FALSE(requirement_satisfied_by(PackageRequirement("foo"), VersionHandle()));
}
