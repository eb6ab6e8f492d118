#include <gtest/gtest.h>

#include <memory>

#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/package_version.h"
#include "packages/zelpackage.h"
#include "test_log.h"
#include "zelfile_memory.h"

namespace {

VersionHandle make_version(const std::string &name, const std::string &version,
                           package_type_t type = package_binary) {
  VersionHandle handle(new zelpackage(name, type));
  handle->set_canonical_version(version);
  return handle;
}

// Restores the install source a test changes.
class InstallSource {
public:
  explicit InstallSource(int source) : saved_(install_source) { install_source = source; }
  ~InstallSource() { install_source = saved_; }

private:
  int saved_;
};

} // namespace

TEST(PackageVersion, FirstPackageFileIsMadeOnce) {
  VersionHandle v = make_version("foo", "1.0-1");
  packagesource &file = first_package_file(v);
  file.sites.push_back("http://mirror/");
  EXPECT_EQ(&first_package_file(v), &file);
  ASSERT_EQ(v->package_files.size(), 1u);
  EXPECT_EQ(v->package_files[0].sites.size(), 1u);
}

TEST(PackageVersion, Accessibility) {
  enum Files { none, cached, site, cached_and_bare, site_and_bare, bare };
  struct Case {
    Files files;
    int source;
    bool accessible;
  } cases[] = {
      {none, internet_install, false},          {none, local_install, false},
      {cached, local_install, true},            {cached, internet_install, true},
      {site, internet_install, true},           {site, download_only, true},
      {site, local_install, false},             {cached_and_bare, local_install, false},
      {cached_and_bare, internet_install, true}, {site_and_bare, internet_install, true},
      {bare, internet_install, false},
  };
  for (const Case &c : cases) {
    InstallSource source(c.source);
    VersionHandle v = make_version("foo", "1.0-1");
    auto add = [&](const char *site, const char *cached) {
      v->package_files.emplace_back();
      if (*site)
        v->package_files.back().sites.push_back(site);
      if (*cached)
        v->package_files.back().set_cached_path(cached);
    };
    if (c.files == cached || c.files == cached_and_bare)
      add("", "file://C:\\cache\\foo-1.0-1.tar.xz");
    if (c.files == site || c.files == site_and_bare)
      add("http://mirror/", "");
    if (c.files == cached_and_bare || c.files == site_and_bare || c.files == bare)
      add("", "");
    EXPECT_EQ(v->is_accessible(), c.accessible) << "files " << c.files << ", source " << c.source;
  }
  InstallSource source(internet_install);
  VersionHandle null;
  null->package_files.emplace_back();
  EXPECT_FALSE(null->is_accessible());
}

TEST(PackageVersion, SourceSpecTakesOnlyTheName) {
  VersionHandle v = make_version("foo", "1.0-1");
  v->source_package_spec().set_operator(&PackageOperator::equal);
  v->source_package_spec().set_version("1.0-1");
  PackageRequirement other("foo-src");
  other.set_operator(&PackageOperator::less);
  other.set_version("9");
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
  EXPECT_EQ(binary->source_package().record(), wanted.record());
  // Once found, the source stays found, also when the database forgets it.
  db().source_packages.clear();
  EXPECT_EQ(binary->source_package().record(), wanted.record());
  EXPECT_EQ(binary->source_package()->type(), package_source);
}

TEST_F(SourcePackageTest, LastSatisfyingMemberWinsAndMissesAreLookedUpAgain) {
  VersionHandle binary = make_version("foo", "1.0-1");
  binary->set_source_package_spec(PackageRequirement("foo"));
  EXPECT_FALSE(binary->source_package());

  PackageEntry &source = add_source_entry("foo");
  source.add_version(make_version("foo", "1.10-1", package_source));
  VersionHandle last = make_version("foo", "1.9-1", package_source);
  source.add_version(last);
  // Without a condition every member satisfies the spec; the last in set order is kept.
  EXPECT_EQ(binary->source_package().record(), last.record());

  VersionHandle unmatched = make_version("bar", "1.0-1");
  unmatched->set_source_package_spec(PackageRequirement("foo"));
  unmatched->source_package_spec().set_operator(&PackageOperator::equal);
  unmatched->source_package_spec().set_version("3.0-1");
  EXPECT_FALSE(unmatched->source_package());
  // A version without a source spec has no source.
  EXPECT_FALSE(make_version("foo", "1.0-1")->source_package());
}
