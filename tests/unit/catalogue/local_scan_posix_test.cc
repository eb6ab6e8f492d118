// The scan of a local package directory on a real directory tree; the archives' copies that the
// cache check looks for are the in-memory files of the native build's "file://".
#include "catalogue/local_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "memory_provider.h"
#include "package_db_fixture.h"
#include "packages/package_cache.h"

namespace fs = std::filesystem;

namespace {

class LocalScan : public PackageDbTest {
protected:
  LocalScan() : top(fs::temp_directory_path() / ("zelvan-scan-" + std::to_string(::getpid()))) {
    fs::remove_all(top);
    fs::create_directories(top);
  }
  ~LocalScan() override { fs::remove_all(top); }

  // A file of size bytes at the relative path, on disk and as the cache check sees it.
  void put(const std::string &relative, size_t size) {
    const fs::path path = top / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << std::string(size, 'x');
    files.files[local_dir + "/" + relative] = std::string(size, 'x');
  }

  bool logged(const std::string &text) const {
    const std::vector<std::string> lines = log.messages();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }

  fs::path top;
  const std::string local_dir = top.string();
  const bool is_64bit = true;
  MemoryProvider &files = memory_provider("file://");
};

TEST_F(LocalScan, ArchivesBecomeInstallableEntries) {
  put("release/foo/foo-1.0-1.tar.bz2", 10);
  put("release/foo/foo-1.0-2.tar.bz2", 11);
  put("release/bar/bar-2.0-1-src.tar.bz2", 12);
  put("release/notes.txt", 5);
  put("release/baz/baz-1.0-1.tar.bz2", 0);
  put("a/b/c/d/deep-3.0-1.tar.xz", 13);
  // An empty catalogue, and one for the other architecture, are no catalogue.
  put("x86_64/setup.ini", 0);
  put("mirror/x86/setup.ini", 20);
  // A link back to the top must not make the walk go round.
  fs::create_directory_symlink(top, top / "release" / "loop");

  EXPECT_FALSE(scan_local_directory(local_dir, is_64bit));
  EXPECT_TRUE(logged("Catalogue " + local_dir + "/x86_64/setup.ini is empty: taken for no catalogue, the archives in " +
                     local_dir + " are scanned instead"));

  ASSERT_EQ(db().packages.count("foo"), 1u);
  PackageEntry &foo = *db().packages["foo"];
  ASSERT_TRUE(foo.curr_version);
  EXPECT_EQ(foo.curr_version->canonical_version(), "1.0-2");
  EXPECT_EQ(foo.version_set.size(), 2u);
  packagesource &file = first_package_file(foo.curr_version);
  EXPECT_STREQ(file.canonical_name(), "release/foo/foo-1.0-2.tar.bz2");
  EXPECT_EQ(file.size, 11);
  EXPECT_TRUE(file.sites.empty());
  EXPECT_EQ(db().packages.count("deep"), 1u);
  EXPECT_EQ(db().packages.count("baz"), 0u);
  EXPECT_EQ(db().packages.count("notes"), 0u);

  // bar: a binary version without a file, whose source version carries the archive.
  ASSERT_EQ(db().packages.count("bar"), 1u);
  ASSERT_EQ(db().source_packages.count("bar"), 1u);
  VersionHandle bar_source = *db().source_packages["bar"]->version_set.begin();
  EXPECT_STREQ(first_package_file(bar_source).canonical_name(), "release/bar/bar-2.0-1-src.tar.bz2");

  // What was scanned is found again where it lies, so the chooser keeps offering it.
  install_source = local_install;
  db().scan_local_files(local_dir);
  EXPECT_EQ(foo.version_set.size(), 2u);
  EXPECT_TRUE(foo.curr_version->is_accessible());
  EXPECT_STREQ(first_package_file(foo.curr_version).cached_path(),
               ("file://" + local_dir + "/release/foo/foo-1.0-2.tar.bz2").c_str());
}

TEST_F(LocalScan, CatalogueFoundOnlyWithinTwoLevelsInAnArchitectureDirectory) {
  const struct {
    const char *where;
    bool found;
  } cases[] = {
      {"x86_64/setup.ini", true},
      {"http%3a%2f%2fm.example%2f/x86_64/setup.ini", true},
      {"http%3a%2f%2fm.example%2f/X86_64/SETUP.INI", true},
      {"http%3a%2f%2fm.example%2f/x86/setup.ini", false},
      {"one/two/x86_64/setup.ini", false},
      {"notx86_64/setup.ini", false},
  };
  for (const auto &c : cases) {
    fs::remove_all(top);
    put(c.where, 20);
    EXPECT_EQ(scan_local_directory(local_dir, is_64bit), c.found) << c.where;
  }
  // An empty catalogue beside a good one: the good one is read, and nothing is said.
  put("x86_64/setup.ini", 0);
  put("m/x86_64/setup.ini", 20);
  EXPECT_TRUE(scan_local_directory(local_dir, is_64bit));
  for (const std::string &line : log.messages())
    EXPECT_EQ(line.find("is empty"), std::string::npos) << line;
  // On a 32-bit install the x86 catalogue counts and the x86_64 one does not.
  fs::remove_all(top);
  put("m/x86_64/setup.ini", 20);
  EXPECT_FALSE(scan_local_directory(local_dir, false));
  put("m/x86/setup.ini", 20);
  EXPECT_TRUE(scan_local_directory(local_dir, false));
}

} // namespace
