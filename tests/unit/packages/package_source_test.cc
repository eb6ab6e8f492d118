/*
 * Checks how a package source record behaves from empty to named, cached and copied. The canonical
 * name is the input from which the file and base names follow, while the cached path is set apart
 * and dropped when the canonical name is replaced. Unset names and paths read as null.
 */
#include <gtest/gtest.h>

#include "packages/package_source.h"

TEST(PackageSource, StartsEmpty) {
  packagesource file;
  EXPECT_EQ(file.size, 0);
  EXPECT_EQ(file.md5.state(), MD5Sum::Empty);
  EXPECT_TRUE(file.sites.empty());
  EXPECT_EQ(file.canonical_name(), nullptr);
  EXPECT_EQ(file.base_name().data(), nullptr);
  EXPECT_EQ(file.file_name(), nullptr);
  EXPECT_EQ(file.cached_path(), nullptr);
  EXPECT_EQ(file.installed_size(), 0);
}

// The expected base name is the file name cut at the first dot after its last dash, or at its
// first dot when it has no dash. So foo-1.0.tar.bz2 gives foo-1, while b.c-1 stays whole because
// no dot follows the dash.
TEST(PackageSource, DerivesFileAndBaseNames) {
  struct Case {
    const char *canonical, *file_name, *base_name;
  } cases[] = {
      {"x86_64/release/foo/foo-1.0-1.tar.bz2", "foo-1.0-1.tar.bz2", "foo-1.0-1"},
      {"release/bar/bar.tar.gz", "bar.tar.gz", "bar"},
      {"foo-1.0.tar.bz2", "foo-1.0.tar.bz2", "foo-1"},
      {"a/b.c-1", "b.c-1", "b.c-1"},
      {"x86/release/a-b/a-b-2.0-1.tar.xz", "a-b-2.0-1.tar.xz", "a-b-2.0-1"},
      {"plain", "plain", "plain"},
      // A backslash separates nothing.
      {"release\\foo\\foo-1.0-1.tar.xz", "release\\foo\\foo-1.0-1.tar.xz", "release\\foo\\foo-1.0-1"},
      {"release/foo/", "", ""},
  };
  for (const Case &c : cases) {
    packagesource file;
    file.set_canonical_name(c.canonical);
    EXPECT_STREQ(file.canonical_name(), c.canonical);
    EXPECT_STREQ(file.file_name(), c.file_name) << c.canonical;
    EXPECT_EQ(file.base_name(), c.base_name) << c.canonical;
  }
}

TEST(PackageSource, NewCanonicalNameForgetsTheCachedCopy) {
  packagesource file;
  file.set_canonical_name("release/foo/foo-1.0-1.tar.xz");
  file.set_cached_path("file://C:\\cache\\release\\foo\\foo-1.0-1.tar.xz");
  EXPECT_STREQ(file.cached_path(), "file://C:\\cache\\release\\foo\\foo-1.0-1.tar.xz");
  file.set_canonical_name("release/foo/foo-1.0-2.tar.xz");
  EXPECT_EQ(file.cached_path(), nullptr);
  // An empty path reads back as null, not as an empty string.
  file.set_cached_path("");
  EXPECT_EQ(file.cached_path(), nullptr);
}

TEST(PackageSource, CopiesAreIndependent) {
  packagesource file;
  file.set_canonical_name("release/foo/foo-1.0-1.tar.xz");
  file.sites = {"http://a/", "http://a/"};
  file.size = 42;
  file.set_cached_path("file:///cache/foo-1.0-1.tar.xz");
  packagesource copy(file);
  file.set_canonical_name("release/bar/bar-2-1.tar.xz");
  EXPECT_STREQ(copy.canonical_name(), "release/foo/foo-1.0-1.tar.xz");
  EXPECT_STREQ(copy.cached_path(), "file:///cache/foo-1.0-1.tar.xz");
  EXPECT_EQ(copy.base_name(), "foo-1.0-1");
  // Renaming the original leaves its sites and size alone, so both lists still hold the same
  // address twice.
  EXPECT_EQ(copy.sites, file.sites);
  EXPECT_EQ(copy.size, 42);
  // Assigning an empty record must clear the names that were set before.
  copy = packagesource();
  EXPECT_EQ(copy.canonical_name(), nullptr);
  EXPECT_EQ(copy.file_name(), nullptr);
}
