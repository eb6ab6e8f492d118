/*
 * Checks reading and writing of the installed-package database against the in-memory zelfile
 * store, which stands in for the disk and can be told to fail. Loading takes the text at kDb whole
 * or not at all: a bad line leaves no packages and sets installed_db_damage. Writing goes to
 * kNewDb first, which is synced and then renamed over kDb, so the old text survives the failures
 * tested here. The store is shared between tests and cleared before each one, so a test sets its
 * files, limits and failure flags before the call it checks.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "package_fixture.h"
#include "packages/installed_db.h"
#include "test_log.h"
#include "zelfile_memory.h"

namespace {

const char *const kDb = "/etc/setup/installed.db";
const char *const kNewDb = "/etc/setup/installed.db.new";

class InstalledDbTest : public ::testing::Test {
protected:
  void SetUp() override { zelfile_memory().clear(); }

  // Reads text as the installed database into a fresh database.
  PackageDatabase &load(const std::string &text) {
    zelfile_memory().files[kDb] = text;
    load_installed_database(fixture.db);
    return fixture.db;
  }

  // Gives the installed version of a package as text, or "(absent)" when the database has no such
  // entry. Along the way it checks that loading made the installed version the desired one too,
  // which means that a package is kept unless something changes that. The entry must have an
  // installed version, since the handle is dereferenced without a test.
  std::string installed(const std::string &name) {
    auto found = fixture.db.packages.find(name);
    if (found == fixture.db.packages.end())
      return "(absent)";
    const PackageEntry &e = *found->second;
    EXPECT_TRUE(e.desired_version == e.installed_version) << name;
    return e.installed_version->canonical_version();
  }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  PackageFixture fixture;
};

} // namespace

TEST_F(InstalledDbTest, ReadsFormatTwo) {
  load("INSTALLED.DB 2\n"
       "bash bash-4.1.10-4.tar.bz2 0\n"
       "zlib zlib-1.2.8-1.tar.xz 0 extra words\r\n"); // a third word is ignored, so is a "\r"
  EXPECT_EQ(fixture.db.packages.size(), 2u);
  EXPECT_EQ(installed("bash"), "4.1.10-4");
  EXPECT_EQ(installed("zlib"), "1.2.8-1");
  EXPECT_EQ(fixture.db.packages["bash"]->details().installed_file_name, "bash-4.1.10-4.tar.bz2");
  EXPECT_TRUE(fixture.db.loaded);
  EXPECT_FALSE(fixture.db.installed_db_damage);
  EXPECT_EQ(fixture.db.packages["bash"]->installed_version->status(), 1);
}

TEST_F(InstalledDbTest, HeaderDecidesTheFormat) {
  // Without the header, the first line is a record.
  struct Case {
    const char *text;
    std::vector<std::string> names;
  } cases[] = {
      {"bash bash-4.1-1.tar.bz2 0\nzlib zlib-1.2-1.tar.bz2 0\n", {"bash", "zlib"}},
      {"installed.db 2\nbash bash-4.1-1.tar.bz2 0\n", {"bash"}},
      {"INSTALLED.DB 2\n", {}},
      {"", {}},
  };
  for (const Case &c : cases) {
    // Each case gets its own fixture, so packages loaded by an earlier case cannot show up in the
    // names of a later one.
    PackageFixture fresh;
    zelfile_memory().files[kDb] = c.text;
    load_installed_database(fresh.db);
    std::vector<std::string> names;
    // The names are compared in the order in which the map yields them, so the expected lists must
    // be written in that order.
    for (const auto &named : fresh.db.packages)
      names.emplace_back(named.first);
    EXPECT_EQ(names, c.names) << c.text;
    EXPECT_FALSE(fresh.db.installed_db_damage) << c.text;
  }
}

TEST_F(InstalledDbTest, ADatabaseWithALineThatIsNoRecordIsReadAsNoneAndNamesThatLine) {
  const std::string good = "INSTALLED.DB 2\nbash bash-4.1-1.tar.bz2 0\n";
  struct Case {
    std::string text;
    size_t line;
    std::string bad;
  } cases[] = {
      {good + "zlib zlib-1.2", 3, "zlib zlib-1.2"},                       // cut off mid-line
      {good + "zlib zlib-1.2.8-1.tar.bz2 0", 3, "zlib zlib-1.2.8-1.tar.bz2 0"}, // cut off before its end
      {"INSTALLED.DB 2", 1, "INSTALLED.DB 2"},
      {good + std::string("\x89PNG\0\x1a\n\xff\xfe", 9), 3, std::string("\x89PNG\0\x1a", 6)},
      {good + "lonely\nzlib zlib-1.2-1.tar.bz2 0\n", 3, "lonely"}, // one word; the first bad line counts
      {good + "\n", 3, ""},
      {good + "junk notanarchive 0\n", 3, "junk notanarchive 0"},
      {good + "bar baz-3.0-1.tar.bz2 0\n", 3, "bar baz-3.0-1.tar.bz2 0"}, // another package's name
      {good + "nover nover.tar.bz2 0\n", 3, "nover nover.tar.bz2 0"},     // no version
      {"INSTALLED.DB 1\nbash bash-4.1-1.tar.bz2 0\n", 1, "INSTALLED.DB 1"}, // a format this program does not know
  };
  // A last line without its newline counts as cut off even if its words form a full record, which
  // is why "INSTALLED.DB 2" alone is damaged while the same text with a newline is an empty
  // database. In the binary case the line ends at the "\n", so 6 of the 9 appended bytes are
  // reported, the NUL among them.
  for (const Case &c : cases) {
    PackageFixture fresh;
    zelfile_memory().files[kDb] = c.text;
    load_installed_database(fresh.db);
    EXPECT_TRUE(fresh.db.loaded);
    EXPECT_TRUE(fresh.db.packages.empty()) << c.text;
    ASSERT_TRUE(fresh.db.installed_db_damage) << c.text;
    EXPECT_EQ(fresh.db.installed_db_damage->number, c.line) << c.text;
    EXPECT_EQ(fresh.db.installed_db_damage->text, c.bad) << c.text;
    // Loading leaves the damaged file as it was, so its content is still there to be examined or
    // repaired.
    EXPECT_EQ(zelfile_memory().files[kDb], c.text);
  }
}

TEST_F(InstalledDbTest, ADatabaseThatCannotBeReadToItsEndIsReadAsNone) {
  const std::string text = "INSTALLED.DB 2\nbash bash-4.1-1.tar.bz2 0\nzlib zlib-1.2-1.tar.bz2 0\n";
  // The read fails just after the second line, and again just before the end.
  for (size_t readable : {text.find("zlib"), text.size() - 1}) {
    PackageFixture fresh;
    zelfile_memory().files[kDb] = text;
    zelfile_memory().read_limit = readable;
    load_installed_database(fresh.db);
    EXPECT_TRUE(fresh.db.packages.empty()) << readable;
    // Without this mark a failed read would look the same as a database that lists no packages.
    ASSERT_TRUE(fresh.db.installed_db_damage) << readable;
    EXPECT_EQ(fresh.db.installed_db_damage->number, 3u) << readable;
  }
}

// A missing file is not damage: it gives the same result as a database without records, and loaded
// is set all the same.
TEST_F(InstalledDbTest, MissingDatabaseLeavesTheDatabaseEmptyButLoaded) {
  load_installed_database(fixture.db);
  EXPECT_TRUE(fixture.db.packages.empty());
  EXPECT_TRUE(fixture.db.loaded);
  EXPECT_FALSE(fixture.db.installed_db_damage);
}

TEST_F(InstalledDbTest, RepeatedNameKeepsEveryVersionAndTheLastLineWins) {
  load("INSTALLED.DB 2\nfoo foo-1.0-1.tar.bz2 0\nfoo foo-2.0-1.tar.bz2 0\n");
  EXPECT_EQ(installed("foo"), "2.0-1");
  // The earlier version stays in the version set although it is no longer the installed one.
  EXPECT_EQ(fixture.db.packages["foo"]->version_set.size(), 2u);
}

TEST_F(InstalledDbTest, EveryVersionAndNameReadsBackAsItWasWritten) {
  // Names with "-" and a digit after it, versions with an epoch or a "-src" end, and a name too
  // long for any line buffer.
  const std::vector<std::pair<std::string, std::string>> installed_versions = {
      {"libpcre2-8_0", "10.42-1"}, {"h-11h", "0.0"}, {"epoch", "1:2.0-1"}, {"sources", "1.0-src"},
      {"tar", "1.tar"}, {std::string(1500, 'n'), "1.0-1"}};
  for (const auto &[name, version] : installed_versions)
    fixture.installed(name, version);
  // The writer makes up the archive name from name and version, and the reader has to undo exactly
  // that. Package "tar" at version "1.tar" is stored as "tar-1.tar.tar.bz2", from which just one
  // ".tar.bz2" may be taken off to get "1.tar" back.
  ASSERT_EQ(write_installed_database(fixture.db), 0);
  const std::string written = zelfile_memory().files[kDb];
  PackageFixture reread;
  load_installed_database(reread.db);
  EXPECT_FALSE(reread.db.installed_db_damage);
  ASSERT_EQ(reread.db.packages.size(), installed_versions.size());
  for (const auto &[name, version] : installed_versions)
    EXPECT_EQ(reread.db.packages[name]->installed_version->canonical_version(), version) << name;
  // And so does the next run's database.
  ASSERT_EQ(write_installed_database(reread.db), 0);
  EXPECT_EQ(zelfile_memory().files[kDb], written);
}

TEST_F(InstalledDbTest, WritesInstalledPackagesInNameOrderAndReadsThemBack) {
  fixture.installed("zlib", "1.2.8-1");
  fixture.installed("bash", "4.1.10-4");
  fixture.offered("vim", "8.0-1"); // not installed: not written
  // The capital letter shows which order is used: names sort by character code, so "Zeta" comes
  // before "bash".
  fixture.installed("Zeta", "1.0");
  // The old file lists a package that the fixture does not have. It must be gone afterwards, since
  // the new text replaces the file and is not merged into it.
  zelfile_memory().files[kDb] = "INSTALLED.DB 2\nold old-1-1.tar.bz2 0\n";

  ASSERT_EQ(write_installed_database(fixture.db), 0);
  const std::string written = "INSTALLED.DB 2\n"
                              "Zeta Zeta-1.0.tar.bz2 0\n"
                              "bash bash-4.1.10-4.tar.bz2 0\n"
                              "zlib zlib-1.2.8-1.tar.bz2 0\n";
  EXPECT_EQ(zelfile_memory().files[kDb], written);
  // The rename takes the new file away from its temporary path, but its mode is still recorded
  // under that path, where the file was created.
  EXPECT_EQ(zelfile_memory().files.count(kNewDb), 0u);
  EXPECT_EQ(zelfile_memory().modes[kNewDb], 0644u);
  EXPECT_EQ(zelfile_memory().made, std::vector<std::string>{std::string("1") + kNewDb});
  // Forced to disk, then one rename over the old file, which is never deleted first.
  EXPECT_EQ(zelfile_memory().synced, std::vector<std::string>{kNewDb});
  EXPECT_EQ(zelfile_memory().moves, std::vector<std::string>{std::string(kNewDb) + ">" + kDb});

  PackageFixture reread;
  load_installed_database(reread.db);
  ASSERT_EQ(reread.db.packages.size(), 3u);
  EXPECT_EQ(reread.db.packages["Zeta"]->installed_version->canonical_version(), "1.0");
  EXPECT_EQ(reread.db.packages["bash"]->installed_version->canonical_version(), "4.1.10-4");
  EXPECT_EQ(reread.db.packages["zlib"]->installed_version->canonical_version(), "1.2.8-1");
}

TEST_F(InstalledDbTest, FailedRenameKeepsTheOldDatabaseAndTheNewContent) {
  const std::string old_db = "INSTALLED.DB 2\nbash bash-4.0-1.tar.bz2 0\n";
  zelfile_memory().files[kDb] = old_db;
  fixture.installed("bash", "4.1-1");
  // The new file is written in full and just the last step fails, so both texts exist afterwards:
  // the old one at kDb and the new one at kNewDb.
  zelfile_memory().fail_moves = true;

  EXPECT_NE(write_installed_database(fixture.db), 0);
  EXPECT_EQ(zelfile_memory().files[kDb], old_db);
  EXPECT_EQ(zelfile_memory().files[kNewDb], "INSTALLED.DB 2\nbash bash-4.1-1.tar.bz2 0\n");
}

TEST_F(InstalledDbTest, NewDatabaseCutShortAtCloseIsNotMovedIntoPlace) {
  const std::string old_db = "INSTALLED.DB 2\nbash bash-4.0-1.tar.bz2 0\n";
  zelfile_memory().files[kDb] = old_db;
  fixture.installed("bash", "4.1-1");
  // The new database needs 41 bytes, so a limit of 20 cuts it short. The writer has to notice this
  // before the rename, or half a file would replace a good database.
  zelfile_memory().write_limit = 20;

  // The memory files report no system error number, so the failure is the number 1.
  EXPECT_EQ(write_installed_database(fixture.db), 1);
  EXPECT_EQ(zelfile_memory().files[kDb], old_db);
  EXPECT_TRUE(zelfile_memory().moves.empty());
}

TEST_F(InstalledDbTest, NewDatabaseThatCannotBeForcedToDiskIsNotMovedIntoPlace) {
  const std::string old_db = "INSTALLED.DB 2\nbash bash-4.0-1.tar.bz2 0\n";
  zelfile_memory().files[kDb] = old_db;
  fixture.installed("bash", "4.1-1");
  zelfile_memory().fail_syncs = true;

  // The error number of the failed sync reaches the caller, and the rename is not tried, because
  // content that may not be on disk must not replace the old file.
  EXPECT_EQ(write_installed_database(fixture.db), EIO);
  EXPECT_EQ(zelfile_memory().files[kDb], old_db);
  EXPECT_TRUE(zelfile_memory().moves.empty());
}

// A requirement holds when the installed version satisfies it and is also the desired one.
// "upgraded" fails even without a version condition, because its installed version is about to be
// replaced, and "kept>=3.0" fails because 2.0-1 is too low.
TEST_F(InstalledDbTest, InstalledAndKept) {
  fixture.installed("kept", "2.0-1");
  // An empty desired version on an installed package stands for its removal.
  fixture.installed("removed", "1.0-1").desired_version = VersionHandle();
  PackageEntry &upgraded = fixture.installed("upgraded", "1.0-1");
  upgraded.desired_version = fixture.version("upgraded", "2.0-1");
  fixture.offered("offered", "1.0-1");
  struct Case {
    const char *requirement;
    bool holds;
  } cases[] = {
      {"kept", true},       {"kept>=2.0", true}, {"kept>=3.0", false}, {"removed", false},
      {"upgraded", false}, {"offered", false}, {"unknown", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(installed_and_kept(fixture.db, PackageFixture::requirement(c.requirement)), c.holds) << c.requirement;
}
