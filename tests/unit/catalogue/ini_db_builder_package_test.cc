/*
 * Runs catalogue texts through parse_catalogue into an IniDBBuilderPackage and checks what arrives
 * in the package database. The database is one object for the process, so the fixture empties it
 * for each test; load then parses a text as the catalogue of one site, and several loads in a test
 * build on each other. The describe functions turn dependency lists, archives and versions into
 * text, so one comparison covers many fields. The tests go from a whole fixture catalogue to
 * merging, digests, trust slots and missing versions, and end with calls made directly on the
 * builder.
 */
#include "catalogue/ini_db_builder_package.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/ini_parse_feedback.h"
#include "io/io_stream_memory.h"
#include "zelfile_memory.h"
#include "packages/package_db.h"
#include "packages/zelpackage.h"
#include "test_log.h"

namespace {

class RecordingFeedback : public IniParseFeedback {
public:
  void warning(const std::string &text) override { warnings.push_back(text); }
  std::vector<std::string> warnings;
};

// The database is the process's; each test starts it empty. Its first use reads the installed
// database, which these tests keep absent.
PackageDatabase &empty_database() {
  // A local static is initialised once, on the first call, and the comma expression makes that the
  // moment the files in memory are cleared. It has to stand before PackageDatabase::instance,
  // whose first use does the reading.
  static bool root_in_memory = (zelfile_memory().clear(), true);
  (void)root_in_memory;
  PackageDatabase &db = PackageDatabase::instance();
  // The three are emptied together: the category index holds plain pointers to package entries, so
  // one left filled would still list the entries of an earlier test.
  db.packages.clear();
  db.source_packages.clear();
  db.category_index.clear();
  return db;
}

class BuilderTest : public testing::Test {
protected:
  // The flag picks the program name used in the warning about newer versions: true gives the
  // x86_64 one, and NewerSetupVersionWarns builds a second builder with false for the other.
  BuilderTest() : db(empty_database()), builder(feedback, true) {}

  // Reads text as the catalogue of site; the parse must succeed without errors.
  void load(const std::string &text, const std::string &site) {
    io_stream_memory stream;
    stream.write(text.data(), text.size());
    stream.seek(0, IO_SEEK_SET);
    // The builder lives as long as the test, so the site must be set anew before each parse; the
    // archives read next are recorded under it.
    builder.site = site;
    CatalogueReport report;
    report.name = site + "x86_64/setup.ini";
    EXPECT_EQ(parse_catalogue(stream, builder, feedback, report), 0);
    EXPECT_EQ(report.error_text, "");
  }

  // Looks the name up with find because operator[] on a map would add an entry and change the
  // database under test. The exception ends the test as failed, since there is no entry to refer
  // to.
  PackageEntry &entry(const std::string &name) {
    auto found = db.packages.find(name);
    if (found == db.packages.end())
      throw std::runtime_error("no package " + name);
    return *found->second;
  }

  // Members are constructed in order of declaration: the log is fresh before the database is
  // touched, and feedback exists before the builder that is given a reference to it. Moving
  // builder up would break that.
  TestLog &log = fresh_test_log();
  QuietStdout quiet;
  PackageDatabase &db;
  RecordingFeedback feedback;
  IniDBBuilderPackage builder;
};

// Groups are joined by a comma, the alternatives within a group by a bar: "libgcc1 >= 1.0 |
// libgcc2, libintl8" is two groups, the first with two choices. An empty list gives an empty
// string.
std::string describe(const PackageDependencyList &list) {
  std::ostringstream out;
  for (size_t g = 0; g < list.size(); ++g) {
    out << (g ? ", " : "");
    for (size_t r = 0; r < list[g].size(); ++r)
      out << (r ? " | " : "") << list[g][r];
  }
  return out.str();
}

std::string describe(const packagesource &file) {
  std::ostringstream out;
  // The name can be null and the digest unset, so both are tested and replaced by a marker instead
  // of being printed.
  out << (file.canonical_name() ? file.canonical_name() : "(none)") << " " << file.size << " "
      << (file.md5.state() == MD5Sum::Set ? file.md5.text() : "(no digest)") << " sites";
  for (const std::string &site : file.sites)
    out << " " << site;
  return out.str();
}

// Every field the builder writes, on one line per aspect.
std::vector<std::string> describe(const VersionHandle &v) {
  const PackageRequirement &spec = v->source_package_spec();
  // A requirement without an operator is marked, so that a source package that was never named can
  // be told from one with a version: compare "source  (no operator)" with "source foo == 1.0-1".
  std::ostringstream source;
  source << spec << (spec.op() ? "" : " (no operator)");
  // The expected vectors in the tests follow this order line by line; a new aspect added here has
  // to be added to each of them.
  return {v->name() + " " + v->canonical_version() + " = " + v->vendor_version() + " / " + v->package_release() +
              (v->type() == package_source ? " source" : " binary"),
          "sdesc " + v->short_description(),
          "ldesc " + v->long_description(),
          "file " + describe(first_package_file(v)) + " installed " +
              std::to_string(first_package_file(v).installed_size()),
          "depends " + describe(v->depends),
          "source " + source.str(),
          "autodep " + static_cast<const zelpackage &>(*v).autodep_pattern()};
}

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string and no exception, which then shows as failed checks after load.
std::string read_fixture() {
  std::ifstream in(CATALOGUE_FIXTURE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(BuilderTest, RealisticCatalogueFillsTheDatabase) {
  load(read_fixture(), "https://mirror.one/");
  EXPECT_EQ(feedback.warnings, std::vector<std::string>{});
  EXPECT_EQ(builder.timestamp, 1764547200u);
  EXPECT_EQ(builder.setup_version, "2.844");
  EXPECT_EQ(builder.release, "zelvan");
  EXPECT_EQ(builder.arch, "x86_64");
  EXPECT_EQ(db.packages.size(), 37u);
  // "which" has no "source:" line and the Debian-style stanza names its source package only.
  EXPECT_EQ(db.source_packages.size(), 35u);

  PackageEntry &alternatives = entry("alternatives");
  EXPECT_EQ(alternatives.version_set.size(), 3u);
  EXPECT_EQ(describe(alternatives.curr_version),
            (std::vector<std::string>{
                "alternatives 1.0.0-1 = 1.0.0 / 1 binary", "sdesc alternatives - the alternatives package",
                "ldesc The alternatives package provides alternatives.\nIt is part of the test catalogue.",
                "file x86_64/release/alternatives/alternatives-1.0.0-1.tar.xz 10240 197176fabd4074196c1f5e38d28554d1 "
                "sites https://mirror.one/ installed 0",
                "depends zelvan", "source alternatives == 1.0.0-1", "autodep "}));
  EXPECT_EQ(alternatives.prev_version->canonical_version(), "0.9-1");
  EXPECT_EQ(alternatives.test_version->canonical_version(), "2.0.0-0.1");
  EXPECT_EQ(describe(first_package_file(alternatives.test_version)),
            "x86_64/release/alternatives/alternatives-2.0.0-0.1.tar.xz 1111 0397bf33d8455c82c9cd9a79f8d391d2 sites "
            "https://mirror.one/");
  // Descriptions belong to the record of the section they are read in.
  EXPECT_EQ(alternatives.prev_version->short_description(), "");
  EXPECT_EQ(alternatives.category_set, CategorySet{"Utils"});

  PackageEntry &source = *db.source_packages.at("alternatives");
  // One source version for each of the three binary versions, since each section names its own
  // source archive.
  EXPECT_EQ(source.version_set.size(), 3u);
  // Source versions fill no trust slot; they are reached through source_package() of the binary
  // version, which the loop below checks for all three.
  EXPECT_FALSE(source.curr_version);
  EXPECT_EQ(source.category_set, alternatives.category_set);
  for (const VersionHandle *binary : {&alternatives.prev_version, &alternatives.curr_version, &alternatives.test_version})
    EXPECT_EQ(source.version_set.count((*binary)->source_package()), 1u) << (*binary)->canonical_version();
  // The source version has its own archive and digest but takes over neither descriptions nor
  // dependencies from the binary one.
  EXPECT_EQ(describe(alternatives.test_version->source_package()),
            (std::vector<std::string>{
                "alternatives 2.0.0-0.1 = 2.0.0 / 0.1 source", "sdesc ", "ldesc ",
                "file x86_64/release/alternatives/alternatives-2.0.0-0.1-src.tar.xz 1222 "
                "308189760477129f00b5fcd221ceb9f8 sites https://mirror.one/ installed 0",
                "depends ", "source  (no operator)", "autodep "}));

  EXPECT_EQ(describe(entry("bash").curr_version->depends),
            "coreutils, libintl8, libiconv2, libreadline7 >= 7.0, zelvan");
  EXPECT_EQ(describe(entry("tar").curr_version->depends), "libintl8, libiconv2, bzip2 | xz, zelvan");
  EXPECT_EQ(describe(entry("man-db").curr_version->depends), "less | more, groff, gzip, zelvan");
  EXPECT_EQ(describe(entry("xz").curr_version->depends), "liblzma5 == 5.4.5-1, zelvan");
  EXPECT_EQ(entry("xz").prev_version->canonical_version(), "6.3.0-1");
  EXPECT_EQ(entry("zelvan").details().message_id, "zelvan-reboot");
  EXPECT_EQ(entry("zelvan").details().message_text, "Restart after installing zelvan");
  EXPECT_EQ(entry("zelvan").curr_version->depends.size(), 0u);
  // The version of a stanza without "version:" comes from its archive's file name.
  EXPECT_EQ(entry("which").curr_version->canonical_version(), "5.2.0-1");
  EXPECT_EQ(describe(first_package_file(entry("which").curr_version)),
            "x86_64/release/which/which-5.2.0-1.tar.xz 43200 7ff58bbf6b2e22dda7296ded6dbf573a sites https://mirror.one/");

  // Lines of a Debian description keep their leading blank and each ends with a newline, unlike a
  // quoted ldesc, and all of them go into the long description, so the short one stays empty. The
  // source requirement has a version of its own, 1.4-1, next to the package's 1.4-2.
  PackageEntry &debian = entry("libdebian1");
  EXPECT_EQ(describe(debian.curr_version),
            (std::vector<std::string>{
                "libdebian1 1.4-2 = 1.4 / 2 binary", "sdesc ",
                "ldesc  Debian-style test library\n a longer text\n .\n last line\n",
                "file x86_64/release/libdebian1/libdebian1-1.4-2.tar.xz 7777 1df89c5ef99a3bd6967bf770d7950568 "
                "sites https://mirror.one/ installed 321",
                "depends zelvan, libgcc1 >= 1.0 | libgcc2, libintl8", "source debian-src == 1.4-1", "autodep "}));
  const VersionHandle &d = debian.curr_version;
  EXPECT_EQ(describe(d->further_lists().predepends), "bash");
  EXPECT_EQ(describe(d->further_lists().recommends), "less");
  EXPECT_EQ(describe(d->further_lists().suggests), "man-db");
  EXPECT_EQ(describe(d->further_lists().conflicts), "libdebian0 < 1.0");
  EXPECT_EQ(describe(d->further_lists().replaces), "libdebian0");
  EXPECT_EQ(describe(d->further_lists().provides), "libdebian");
  EXPECT_EQ(debian.details().priority, "optional");
  EXPECT_EQ(debian.details().architecture, "amd64");

  // Names are copied out in the order of the index, so the comparison covers order as well as
  // membership.
  std::vector<std::string> base;
  for (PackageEntry *member : db.category_index.at("base"))
    base.push_back(member->name);
  EXPECT_EQ(base, (std::vector<std::string>{"bash", "coreutils", "dash", "tzdata", "zelvan"}));
  for (const auto &named : db.packages) {
    SCOPED_TRACE(named.first);
    ASSERT_TRUE(named.second->curr_version);
    EXPECT_EQ(first_package_file(named.second->curr_version).sites, SiteList{"https://mirror.one/"});
    EXPECT_TRUE(named.second->version_set.count(named.second->curr_version));
  }
}

// Values already given stay, and a later catalogue fills only what is missing. foo keeps "First",
// size 100 and its digest, but takes the long description and the dependency from the second
// catalogue. Its source archive keeps path and size 200 and gets the second catalogue's digest,
// because the first gave none. Both sites are listed in either case.
TEST_F(BuilderTest, SameVersionFromTwoCataloguesIsOneVersionWithTwoSites) {
  load("@ foo\nsdesc: \"First\"\nversion: 1.0-1\ninstall: a/foo-1.0-1.tar.xz 100 0123456789abcdef0123456789abcdef\n"
       "source: a/foo-1.0-1-src.tar.xz 200\n",
       "https://one/");
  load("@ foo\nsdesc: \"Second\"\nldesc: \"Long\"\nrequires: bar\nversion: 1.0-1\n"
       "install: b/foo-1.0-1.tar.xz 999 ffffffffffffffffffffffffffffffff\n"
       "source: b/foo-1.0-1-src.tar.xz 300 00000000000000000000000000000011\n",
       "https://two/");
  PackageEntry &foo = entry("foo");
  ASSERT_EQ(foo.version_set.size(), 1u);
  EXPECT_EQ(describe(foo.curr_version),
            (std::vector<std::string>{
                "foo 1.0-1 = 1.0 / 1 binary", "sdesc First", "ldesc Long",
                "file a/foo-1.0-1.tar.xz 100 0123456789abcdef0123456789abcdef sites https://one/ https://two/ installed 0",
                "depends bar", "source foo == 1.0-1", "autodep "}));
  ASSERT_EQ(db.source_packages.at("foo")->version_set.size(), 1u);
  EXPECT_EQ(describe(first_package_file(foo.curr_version->source_package())),
            "a/foo-1.0-1-src.tar.xz 200 00000000000000000000000000000011 sites https://one/ https://two/");
}

TEST_F(BuilderTest, StrongDigestsBelongToTheirArchiveAndTheFirstCatalogueGivingOneSetsIt) {
  const std::string sha256(64, '1'), sha512(128, '2'), other256(64, '3'), other512(128, '4');
  // The first catalogue gives no strong digests; the second gives them, the third others.
  load("@ foo\nversion: 1.0-1\ninstall: a/foo-1.0-1.tar.xz 100 0123456789abcdef0123456789abcdef\n"
       "source: a/foo-1.0-1-src.tar.xz 200\nsource-sha512: " + sha512 + "\n", "https://one/");
  load("@ foo\nversion: 1.0-1\ninstall: b/foo-1.0-1.tar.xz 100\ninstall-sha256: " + sha256 +
       "\ninstall-sha512: " + sha512 + "\n", "https://two/");
  load("@ foo\nversion: 1.0-1\ninstall: c/foo-1.0-1.tar.xz 100\ninstall-sha256: " + other256 +
       "\ninstall-sha512: " + other512 + "\nsource: c/foo-1.0-1-src.tar.xz 200\nsource-sha512: " + other512 + "\n",
       "https://three/");
  // Before any source archive of its version, a source digest has nowhere to go.
  load("@ bar\nversion: 1\nsource-sha512: " + sha512 + "\n", "https://one/");
  // Digests are stored as raw bytes, so two hex digits make one char: "11" becomes 17, and 64
  // digits become 32 bytes. The digits must be even in number.
  auto octets = [](const std::string &hex) {
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
      bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
  };
  const packagesource &binary = first_package_file(entry("foo").curr_version);
  // The second catalogue's digest, the first one given; the third catalogue's comes too late.
  EXPECT_EQ(binary.sha256, octets(sha256));
  EXPECT_EQ(binary.sha512, octets(sha512));
  const packagesource &source = first_package_file(entry("foo").curr_version->source_package());
  // No catalogue has a source-sha256 line, so the digests of the binary archive must not show up
  // here.
  EXPECT_TRUE(source.sha256.empty());
  EXPECT_EQ(source.sha512, octets(sha512));
  EXPECT_TRUE(first_package_file(entry("bar").curr_version).sha512.empty());
  EXPECT_EQ(feedback.warnings,
            std::vector<std::string>{"Attempt to set a source digest for package bar before its source archive."});
}

TEST_F(BuilderTest, TheSameCatalogueReadAgainNamesEachSiteOnce) {
  // A retry reads the catalogues again into the same database.
  const std::string text = "@ foo\nversion: 1.0-1\ninstall: a/foo-1.0-1.tar.xz 100 0123456789abcdef0123456789abcdef\n"
                           "source: a/foo-1.0-1-src.tar.xz 200\n";
  // Six loads name each site three times; the lists must still hold two entries, in the order
  // first seen.
  for (int pass = 0; pass < 3; ++pass) {
    load(text, "https://one/");
    load(text, "https://two/");
  }
  PackageEntry &foo = entry("foo");
  EXPECT_EQ(first_package_file(foo.curr_version).sites, (SiteList{"https://one/", "https://two/"}));
  EXPECT_EQ(first_package_file(foo.curr_version->source_package()).sites, (SiteList{"https://one/", "https://two/"}));
}

// In the current slot 2.1-1 replaces 2.0-1, while in the test slot 2.5-1 loses to 3.0-1. Losing a
// slot does not remove a version: all five stay in the set.
TEST_F(BuilderTest, TrustSlotsKeepTheNewestVersionAndLogTheComparison) {
  load("@ foo\nversion: 2.0-1\n[test]\nversion: 3.0-1\n", "https://one/");
  load("@ foo\nversion: 2.1-1\n[test]\nversion: 2.5-1\n[prev]\nversion: 1.0-1\n", "https://two/");
  PackageEntry &foo = entry("foo");
  EXPECT_EQ(foo.curr_version->canonical_version(), "2.1-1");
  EXPECT_EQ(foo.test_version->canonical_version(), "3.0-1");
  EXPECT_EQ(foo.prev_version->canonical_version(), "1.0-1");
  EXPECT_EQ(foo.version_set.size(), 5u);
  // Only two comparisons are logged, with the newly read version first. The first catalogue met
  // empty slots, and so did 1.0-1 in the second, and an empty slot is filled without comparing.
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"package foo comparing versions 2.1-1 and 2.0-1, result was 1",
                                                      "package foo comparing versions 2.5-1 and 3.0-1, result was -1"}));
}

TEST_F(BuilderTest, SectionsWithoutAVersionAddNothing) {
  // No version line, and an archive name that gives none.
  load("@ foo\nsdesc: \"x\"\ninstall: a/foo.zip 10\n[test]\nsdesc: \"y\"\n", "https://one/");
  // The package itself exists because its stanza was opened, but neither section added a version
  // to it.
  EXPECT_TRUE(entry("foo").version_set.empty());
  EXPECT_FALSE(entry("foo").curr_version);
}

// The second line replaces the version of its section instead of adding another: 1-1 is gone from
// the set and the slot holds 3-1. 2-1 is read last and still comes first, because the set follows
// version order and not reading order.
TEST_F(BuilderTest, ASecondVersionLineKeepsTheVersionSetOrdered) {
  load("@ foo\nversion: 1-1\nversion: 3-1\n[prev]\nversion: 2-1\n", "https://one/");
  std::vector<std::string> versions;
  for (const VersionHandle &v : entry("foo").version_set)
    versions.push_back(v->canonical_version());
  EXPECT_EQ(versions, (std::vector<std::string>{"2-1", "3-1"}));
  EXPECT_EQ(entry("foo").curr_version->canonical_version(), "3-1");
}

TEST_F(BuilderTest, SourceListsWithoutASourceVersionAreDropped) {
  load("Package: foo\nBinary: foo-bin\nBuild-Depends: make\nVersion: 1-1\n\n"
       "@ bar\nversion: 2-1\nsource: s/bar-2-1-src.tar.xz 5\nBuild-Depends: cmake (>= 3)\nBinary: bar, bar-doc\n",
       "https://one/");
  // An empty handle can be dereferenced and leads to empty lists. foo names no source archive, so
  // its lists have no version to go to; had they been written through an empty handle, they would
  // be seen here.
  EXPECT_EQ(VersionHandle()->depends.size(), 0u);
  EXPECT_EQ(VersionHandle()->further_lists().binaries.size(), 0u);
  // bar's source line stands before its lists, so they land on the source version.
  VersionHandle bar_source = entry("bar").curr_version->source_package();
  EXPECT_EQ(describe(bar_source->depends), "cmake >= 3");
  EXPECT_EQ(describe(bar_source->further_lists().binaries), "bar, bar-doc");
  EXPECT_EQ(feedback.warnings, std::vector<std::string>{});
}

TEST_F(BuilderTest, VersionlessPackageWarns) {
  // Only a package without a name has no version to describe.
  load("@ \"\"\nSource: x (1)\nDescription: text\n\n", "https://one/");
  // "Source: x (1)" draws two warnings, one for the name and one for the version, and the
  // description draws the third.
  EXPECT_EQ(feedback.warnings,
            (std::vector<std::string>{"Attempt to set source for package  before creation of a version.",
                                      "Attempt to set source version for package  before creation of a version.",
                                      "Attempt to set description for package  before creation of a version."}));
}

TEST_F(BuilderTest, TimestampsReadWithBaseDetection) {
  // The prefix picks the base: "0x10" is 16, "010" is 8. Text that does not start a number gives
  // 0. -5 becomes 4294967296 - 5 = 4294967291 and -4294967295 becomes 1, but the magnitude
  // 4294967296 no longer fits and gives the maximum.
  const std::vector<std::pair<std::string, uint32_t>> cases = {
      {"1764547200", 1764547200u}, {"0x10", 16u}, {"010", 8u}, {"99999999999", 4294967295u}, {"soon", 0u},
      // Negative numbers wrap; a magnitude beyond 32 bits saturates whatever the sign.
      {"-5", 4294967291u}, {"-0x10", 4294967280u}, {"-4294967295", 1u}, {"-4294967296", 4294967295u},
      {"-99999999999999999999", 4294967295u}, {"-0", 0u}, {"--5", 0u}};
  for (const auto &c : cases) {
    builder.set_timestamp(c.first);
    EXPECT_EQ(builder.timestamp, c.second) << c.first;
  }
}

TEST_F(BuilderTest, NewerSetupVersionWarns) {
  const std::string newer = "The current ini file is from a newer version of setup-x86_64.exe. If you have any trouble "
                            "installing, please download a fresh version from https://zelvan.org/setup-x86_64.exe";
  // The parts between the dots compare as numbers: 900 is above 844 but 9 is not, so 2.900 warns
  // and 2.9 does not. A further part makes a version newer, as in 2.844.1. An empty version is
  // stored without a warning.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"2.900", true}, {"2.844", false}, {"2.9", false}, {"2.844.1", true}, {"", false}, {"3", true}};
  for (const auto &c : cases) {
    feedback.warnings.clear();
    builder.set_setup_version(c.first);
    EXPECT_EQ(builder.setup_version, c.first);
    EXPECT_EQ(feedback.warnings, c.second ? std::vector<std::string>{newer} : std::vector<std::string>{}) << c.first;
  }
  IniDBBuilderPackage x86(feedback, false);
  feedback.warnings.clear();
  x86.set_setup_version("2.900");
  ASSERT_EQ(feedback.warnings.size(), 1u);
  // The full stop ties this match to the first place the program is named; the next check looks
  // for it again at the end of the download location.
  EXPECT_NE(feedback.warnings[0].find("newer version of setup-x86.exe."), std::string::npos);
  EXPECT_NE(feedback.warnings[0].find("/setup-x86.exe"), std::string::npos);
}

} // namespace
