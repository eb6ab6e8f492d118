// The local-cache check and the local file scan on fixture files of the local package directory.
#include <gtest/gtest.h>

#include "cache_files.h"
#include "frame/exception.h"
#include "package_db_fixture.h"
#include "packages/package_cache.h"
#include "packages/package_db.h"

namespace {

const char *const kName = "x86_64/release/foo/foo-1.0-1.tar.xz";
const char *const kMirror = "http://mirror.example/zelvan";
// The mirror's URL turned into a single directory name: ":" becomes "%3a" and "/" becomes "%2f",
// so the URL adds just one directory level.
const char *const kMirrorDirectory = "http%3a%2f%2fmirror.example%2fzelvan/";
const char *const kSecondMirror = "ftp://other.example/pub";
const char *const kSecondMirrorDirectory = "ftp%3a%2f%2fother.example%2fpub/";

// Gives each test an empty cache and a file record that expects 5 bytes and is offered by two
// mirrors, in this order. Tests put copies of 5 or 4 bytes into the cache to get a good or a wrong
// one.
class PackageCacheTest : public PackageDbTest {
protected:
  void SetUp() override {
    file.set_canonical_name(kName);
    file.size = 5;
    file.sites = {kMirror, kSecondMirror};
  }

  CacheFiles cache;
  packagesource file;
};

TEST_F(PackageCacheTest, FindsCopyDirectlyOrBelowAnyMirror) {
  for (const std::string &where : {std::string(kName), kMirrorDirectory + std::string(kName),
                                   kSecondMirrorDirectory + std::string(kName)}) {
    SCOPED_TRACE(where);
    CacheFiles fresh;
    file.set_canonical_name(kName); // forgets the copy found before
    fresh.put(where, 5);
    EXPECT_TRUE(check_for_cached(file, fresh.dir()));
    ASSERT_NE(file.cached_path(), nullptr);
    EXPECT_EQ(file.cached_path(), fresh.url(where));
  }
  // Once known, the copy is not looked for again.
  CacheFiles empty;
  // This directory holds nothing, so the check can succeed only through the path remembered from
  // the last pass of the loop. Setting the canonical name again is what makes the record forget
  // that path.
  EXPECT_TRUE(check_for_cached(file, empty.dir()));
}

TEST_F(PackageCacheTest, MissingCopyAndNamelessFileAreNotPresent) {
  EXPECT_FALSE(check_for_cached(file, cache.dir()));
  EXPECT_EQ(file.cached_path(), nullptr);

  // A record without a name must not take the directory itself for its copy.
  packagesource nameless;
  // With an empty name the path to look up would be the directory itself, so the directory must
  // exist here for the test to prove anything.
  cache.make_directory_url_exist();
  EXPECT_FALSE(check_for_cached(nameless, cache.dir()));
  EXPECT_EQ(nameless.cached_path(), nullptr);
}

TEST_F(PackageCacheTest, CopyOfWrongSizeDirectlyInTheDirectoryIsCorrupt) {
  // The record expects 5 bytes. A copy directly in the directory is not the download's own, so a
  // mismatch there raises an error instead of counting as absent.
  cache.put(kName, 4);
  try {
    check_for_cached(file, cache.dir());
    FAIL() << "no exception";
  } catch (const Exception &e) {
    EXPECT_EQ(e.errNo(), APPERR_CORRUPT_PACKAGE);
    EXPECT_EQ(std::string(e.what()), "Package validation failure for " + cache.url(kName));
  }
  // The rejected copy must not be remembered, or the next check would accept it without looking at
  // its size.
  EXPECT_EQ(file.cached_path(), nullptr);
  EXPECT_EQ(log.messages(), std::vector<std::string>{"INVALID PACKAGE: " + cache.url(kName) +
                                                     " - Size mismatch: Ini-file: 5 != On-disk: 4"});
}

// A mirror's directory is the download's own: a copy of the wrong size there (an interrupted or
// replaced download) is fetched again, and a good copy below a later mirror still counts.
TEST_F(PackageCacheTest, CopyOfWrongSizeBelowAMirrorIsAbsent) {
  const std::string wrong = kMirrorDirectory + std::string(kName);
  cache.put(wrong, 4);
  EXPECT_FALSE(check_for_cached(file, cache.dir()));
  EXPECT_EQ(file.cached_path(), nullptr);
  EXPECT_EQ(log.messages(), std::vector<std::string>{"INVALID PACKAGE: " + cache.url(wrong) +
                                                     " - Size mismatch: Ini-file: 5 != On-disk: 4"});
  // The wrong copy below the first mirror is still there, so the search has to go past it to reach
  // the second mirror's directory.
  const std::string good = kSecondMirrorDirectory + std::string(kName);
  cache.put(good, 5);
  EXPECT_TRUE(check_for_cached(file, cache.dir()));
  EXPECT_EQ(file.cached_path(), cache.url(good));
}

// A ".." is refused as a whole path component, so "..foo" and "foo.." are accepted. Backslashes
// count as separators just like slashes, a leading separator is refused, and so is a colon,
// whether it follows a drive letter or comes later in the name.
TEST(CacheNames, OnlyRelativeNamesInsideTheDirectoryAreSafe) {
  const struct {
    const char *name;
    bool safe;
  } cases[] = {
      {"x86_64/release/foo/foo-1.0-1.tar.xz", true},
      {"release/..foo/foo..-1.tar.xz", true},
      {"", false},
      {"../outside.tar.xz", false},
      {"x86_64/../../outside.tar.xz", false},
      {"x86_64\\..\\..\\outside.tar.xz", false},
      {"x86_64/release/..", false},
      {"/etc/passwd", false},
      {"\\server\\share\\a.tar.xz", false},
      {"C:/Windows/a.tar.xz", false},
      {"x86_64/a.tar.xz:stream", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(is_safe_cache_name(c.name), c.safe) << c.name;
}

TEST_F(PackageCacheTest, ScanKeepsFoundVersionsAndDropsUnobtainableOnes) {
  PackageEntry &e = entry("foo");
  // The three versions differ in where they can be had: "here" gets a copy in the cache,
  // "elsewhere" is just offered by a mirror, and "mine" is installed.
  VersionHandle here = version("foo", "1.0-1"), elsewhere = version("foo", "2.0-1"), mine = installed("foo", "0.9-1");
  for (const VersionHandle &v : {here, elsewhere, mine})
    e.add_version(v);
  e.installed_version = mine;
  e.curr_version = elsewhere;
  e.test_version = elsewhere;
  // The size must match what the fixture records for its package files; 99 bytes make the scan
  // throw in the last test.
  cache.put(kName, 100);

  // Downloading: the mirror still offers 2.0-1.
  install_source = download_only;
  // The scan reads the global install_source, so it has to be set before each call. In this mode a
  // version without a local copy stays, because it can still be downloaded.
  db().scan_local_files(cache.dir());
  EXPECT_EQ(e.version_set.size(), 3u);
  EXPECT_TRUE(here->is_accessible());
  EXPECT_NE(first_package_file(here).cached_path(), nullptr);

  // From the local directory only what lies there counts; the installed version stays.
  install_source = local_install;
  db().scan_local_files(cache.dir());
  EXPECT_EQ(e.version_set, (VersionSet{here, mine}));
  // Both handles pointed at the dropped version 2.0-1, so they are cleared and do not go on
  // offering a version that is no longer in the set.
  EXPECT_FALSE(e.curr_version);
  EXPECT_FALSE(e.test_version);
  // The dropped version's file loses its mirrors too, so it no longer counts as obtainable through
  // a handle held elsewhere.
  EXPECT_TRUE(first_package_file(elsewhere).sites.empty());
}

TEST_F(PackageCacheTest, ScanKeepsVersionWhoseSourceLiesInTheCache) {
  PackageEntry &e = entry("foo");
  VersionHandle binary = version("foo", "1.0-1");
  VersionHandle source = add_source(binary);
  first_package_file(source).set_canonical_name("x86_64/release/foo/foo-1.0-1-src.tar.xz");
  e.add_version(binary);
  // Just the source archive is put into the cache. The binary version is not accessible, yet it
  // must stay in the set because the source is reached through it.
  cache.put("x86_64/release/foo/foo-1.0-1-src.tar.xz", 100);
  install_source = local_install;
  db().scan_local_files(cache.dir());
  EXPECT_EQ(e.version_set.size(), 1u);
  EXPECT_FALSE(binary->is_accessible());
  EXPECT_TRUE(source->is_accessible());
}

// The copy is one byte short of the expected 100. The scan must pass the resulting exception on to
// its caller and not treat the version as merely missing.
TEST_F(PackageCacheTest, ScanLetsTheValidationErrorThrough) {
  entry("foo").add_version(version("foo", "1.0-1"));
  cache.put(kName, 99);
  install_source = local_install;
  EXPECT_THROW(db().scan_local_files(cache.dir()), Exception);
}

} // namespace
