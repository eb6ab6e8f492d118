#include <gtest/gtest.h>

#include "package_fixture.h"
#include "packages/dependency_order.h"
#include "test_log.h"

namespace {

class DependencyOrderTest : public ::testing::Test {
protected:
  std::vector<std::string> order() { return fixture.names(dependency_order(fixture.db)); }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  PackageFixture fixture;
};

} // namespace

TEST_F(DependencyOrderTest, CycleMembersComeOutNextToEachOther) {
  // a and c need each other; b needs c; d needs nothing; e is only offered.
  PackageFixture::requires(fixture.installed("a", "1").installed_version, {{"c"}});
  PackageFixture::requires(fixture.installed("b", "1").installed_version, {{"c"}});
  PackageFixture::requires(fixture.installed("c", "1").installed_version, {{"a"}});
  fixture.installed("d", "1");
  fixture.offered("e", "1");
  EXPECT_EQ(order(), (std::vector<std::string>{"c", "a", "b", "d"}));
  std::vector<std::string> lines = log.messages();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Visited: 4 nodes out of 5 while creating dependency order.");
  EXPECT_EQ(lines.back(), "Dependency order of packages: c a b d ");
}

TEST_F(DependencyOrderTest, FollowsTheFirstAlternativeThatIsInstalledAndKept) {
  // x: "gone" is installed but being removed, "old>=2" is installed in 1, "new" is kept.
  PackageFixture::requires(fixture.installed("a", "1").installed_version, {{"gone", "old>=2", "new", "z"}});
  fixture.installed("gone", "1").desired_version = VersionHandle();
  fixture.installed("new", "1");
  fixture.installed("old", "1");
  fixture.installed("z", "1");
  EXPECT_EQ(order(), (std::vector<std::string>{"new", "a", "gone", "old", "z"}));
}

TEST_F(DependencyOrderTest, DependencyOnlyBeingRemovedOrMissingIsNotFollowed) {
  PackageFixture::requires(fixture.installed("a", "1").installed_version, {{"b"}, {"missing"}});
  fixture.installed("b", "1").desired_version = fixture.version("b", "2");
  EXPECT_EQ(order(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(DependencyOrderTest, ComputedOnceForTheProcess) {
  fixture.installed("a", "1");
  EXPECT_EQ(order(), std::vector<std::string>{"a"});
  fixture.installed("b", "1");
  EXPECT_EQ(order(), std::vector<std::string>{"a"});
}
