/*
 * Checks what a package version derives from its package files and its source requirement.
 * Accessibility follows from where the files can be had under a given install source, and the
 * source package is looked up by requirement in the process-wide database. The source tests share
 * that database, so their fixture empties its source packages before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/package_version.h"
#include "packages/zelpackage.h"
#include "test_log.h"
#include "zelfile_memory.h"

namespace {

// The handle takes over the new record, which carries no package files and no source requirement
// until a test adds them.
VersionHandle make_version(const std::string &name, const std::string &version,
                           package_type_t type = package_binary) {
  VersionHandle handle(new zelpackage(name, type));
  handle->set_canonical_version(version);
  return handle;
}

} // namespace

TEST(PackageVersion, FirstPackageFileIsMadeOnce) {
  VersionHandle v = make_version("foo", "1.0-1");
  // The first call creates the file entry. The later call must return the same address, or the
  // site pushed here would belong to an entry that is no longer in use.
  packagesource &file = first_package_file(v);
  file.sites.push_back("http://mirror/");
  EXPECT_EQ(&first_package_file(v), &file);
  ASSERT_EQ(v->package_files.size(), 1u);
  EXPECT_EQ(v->package_files[0].sites.size(), 1u);
}

// A local install needs at least one file and a cached copy of all of them. For an internet
// install one obtainable file is enough, so a cached file beside an unobtainable one passes there
// and fails locally.
TEST(PackageVersion, Accessibility) {
  // Each package file as "s" (a mirror offers it), "c" (checked copy in the cache), "sc" or "" (neither).
  struct Case {
    std::vector<std::string> files;
    int source;
    bool accessible;
  } cases[] = {
      {{}, internet_install, false},        {{}, local_install, false},
      {{"c"}, local_install, true},         {{"c"}, internet_install, true},
      {{"s"}, internet_install, true},      {{"s"}, download_only, true},
      {{"s"}, local_install, false},        {{"sc"}, local_install, true},
      {{"c", ""}, local_install, false},    {{"c", ""}, internet_install, true},
      {{"", "s"}, internet_install, true},  {{""}, internet_install, false},
  };
  for (const Case &c : cases) {
    VersionHandle v = make_version("foo", "1.0-1");
    std::string described;
    for (const std::string &file : c.files) {
      // The entry is added even for an empty string, because a file that can be had nowhere
      // differs from having no file at all.
      v->package_files.emplace_back();
      if (file.find('s') != std::string::npos)
        v->package_files.back().sites.push_back("http://mirror/");
      if (file.find('c') != std::string::npos)
        v->package_files.back().set_cached_path("file://C:\\cache\\foo-1.0-1.tar.xz");
      described += "[" + file + "]";
    }
    EXPECT_EQ(v->is_accessible(c.source), c.accessible) << "files " << described << ", source " << c.source;
  }
}

TEST(PackageVersion, SourceSpecTakesOnlyTheName) {
  VersionHandle v = make_version("foo", "1.0-1");
  v->source_package_spec().set_operator(&PackageOperator::equal);
  v->source_package_spec().set_version("1.0-1");
  PackageRequirement other("foo-src");
  other.set_operator(&PackageOperator::less);
  other.set_version("9");
  // The requirement passed in has its own operator and version, less than 9, and neither may
  // replace the condition already set on the target.
  v->set_source_package_spec(other);
  EXPECT_EQ(v->source_package_spec().package_name(), "foo-src");
  EXPECT_EQ(v->source_package_spec().op(), &PackageOperator::equal);
  EXPECT_EQ(v->source_package_spec().version(), "1.0-1");
}

class SourcePackageTest : public ::testing::Test {
protected:
  void SetUp() override {
    zelfile_memory().clear();
    db().source_packages.clear();
  }
  void TearDown() override { db().source_packages.clear(); }

  static PackageDatabase &db() {
    zelfile_memory();
    return PackageDatabase::instance();
  }
  // Replaces an entry that already has this name. The returned reference is valid until the entry
  // is replaced or the source packages are cleared.
  PackageEntry &add_source_entry(const std::string &name) {
    auto &slot = db().source_packages[name];
    slot = std::make_unique<PackageEntry>(name);
    return *slot;
  }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
};

TEST_F(SourcePackageTest, FindsTheSatisfyingSourceVersionAndKeepsIt) {
  PackageEntry &source = add_source_entry("foo");
  VersionHandle wanted = make_version("foo", "1.0-1", package_source);
  source.add_version(wanted);
  source.add_version(make_version("foo", "2.0-1", package_source));

  VersionHandle binary = make_version("foo", "1.0-1");
  binary->set_source_package_spec(PackageRequirement("foo"));
  binary->source_package_spec().set_operator(&PackageOperator::equal);
  binary->source_package_spec().set_version("1.0-1");
  // Comparing records shows that the handle leads to the very record stored in the entry, not
  // merely to an equal one. The equality condition must settle on 1.0-1 although 2.0-1 also
  // belongs to the entry.
  EXPECT_EQ(binary->source_package().record(), wanted.record());
  // Once found, the source stays found, also when the database forgets it.
  db().source_packages.clear();
  EXPECT_EQ(binary->source_package().record(), wanted.record());
  EXPECT_EQ(binary->source_package()->type(), package_source);
}

TEST_F(SourcePackageTest, LastSatisfyingMemberWinsAndMissesAreLookedUpAgain) {
  VersionHandle binary = make_version("foo", "1.0-1");
  binary->set_source_package_spec(PackageRequirement("foo"));
  // No entry named foo exists yet, so the lookup fails. The failure must not be remembered, since
  // the same binary finds its source once the entry is added below.
  EXPECT_FALSE(binary->source_package());

  PackageEntry &source = add_source_entry("foo");
  // Set order is text order, so 1.10-1 comes before 1.9-1 and the last member is 1.9-1, although
  // 1.10-1 is the higher version.
  source.add_version(make_version("foo", "1.10-1", package_source));
  VersionHandle last = make_version("foo", "1.9-1", package_source);
  source.add_version(last);
  // Without a condition every member satisfies the requirement; the last in set order is kept.
  EXPECT_EQ(binary->source_package().record(), last.record());

  VersionHandle unmatched = make_version("bar", "1.0-1");
  unmatched->set_source_package_spec(PackageRequirement("foo"));
  // The entry foo exists here but holds only 1.10-1 and 1.9-1, so a condition of exactly 3.0-1
  // finds nothing.
  unmatched->source_package_spec().set_operator(&PackageOperator::equal);
  unmatched->source_package_spec().set_version("3.0-1");
  EXPECT_FALSE(unmatched->source_package());
  // A version without a source spec has no source.
  EXPECT_FALSE(make_version("foo", "1.0-1")->source_package());
}
