/*
 * Checks, mainly with tables of inputs and results, how archive names are split, how path ends are
 * compared and how URLs are escaped and decoded. SizeOfUrl alone goes through io_stream and needs
 * a provider registered first. The other tests call plain functions and share no state.
 */
#include <gtest/gtest.h>

#include "io/filename.h"
#include "io/filename_escape.h"
#include "io/io_stream.h"
#include "memory_provider.h"

namespace {

// The four texts after parses are compared only when the name is expected to parse.
struct ParseCase {
  const char *name;
  bool parses;
  const char *package, *version, *extension, *kind;
};

TEST(PackageFileNameTest, SplitsArchiveNames) {
  // Directories are cut off first. The version starts at the first hyphen followed by a digit, so
  // "foo-bar-1.2-3" splits into "foo-bar" and "1.2-3", while "-r12" stays in the package and the
  // version becomes "0.0".
  const ParseCase cases[] = {
      {"foo-bar-1.2-3-src.tar.bz2", true, "foo-bar", "1.2-3", ".tar.bz2", "-src"},
      {"a.tar.bz2", false, "", "", "", ""}, // nine characters: too short
      {"ab.tar.bz2", true, "ab", "0.0", ".tar.bz2", ""},
      {"libfoo.tar.xz", true, "libfoo", "0.0", ".tar.xz", ""},
      {"foo-bar-r12.tar.bz2", true, "foo-bar-r12", "0.0", ".tar.bz2", ""},
      {"foo-1.0-PATCH.tar.gz", true, "foo", "1.0", ".tar.gz", "-patch"},
      {"foo-1.0-1-SRC.tar", true, "foo", "1.0-1", ".tar", "-src"},
      {"x86_64/release/foo/foo-1.0-1.tar.lzma", true, "foo", "1.0-1", ".tar.lzma", ""},
      {"C:\\cache\\gcc-g++-11.2.0-1.tar.zst", true, "gcc-g++", "11.2.0-1", ".tar.zst", ""},
      {"bash-4.1-tar-notes.txt", false, "", "", "", ""},
      {"archive.tar.toolong", false, "", "", "", ""}, // ".tar" starts ten characters from the end
      {"foo-.tar.bz2", true, "foo-", "0.0", ".tar.bz2", ""},
  };
  for (const ParseCase &c : cases) {
    SCOPED_TRACE(c.name);
    PackageFileName parsed;
    ASSERT_EQ(parse_package_file_name(c.name, parsed), c.parses);
    if (!c.parses)
      continue;
    EXPECT_EQ(parsed.package, c.package);
    EXPECT_EQ(parsed.version, c.version);
    EXPECT_EQ(parsed.extension, c.extension);
    EXPECT_EQ(parsed.kind, c.kind);
  }
}

TEST(FileNameHelpersTest, BaseName) {
  // The cut comes after the last separator that still has a character behind it: "a/b/" gives "b/"
  // and "a//" gives "/".
  const std::pair<const char *, const char *> cases[] = {
      {"", ""},           {"plain", "plain"}, {"a/b", "b"},          {"a/b/", "b/"},
      {"c:", "c:"},       {"c:x", "x"},       {"d\\e/f\\g", "g"},    {"/", "/"},
      {"x/:", ":"},       {"dir\\", "dir\\"}, {"a//", "/"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(base_name(c.first), c.second) << c.first;
}

TEST(FileNameHelpersTest, EndsWithIgnoringCase) {
  // The result is the offset where the suffix starts, here after the 5 characters of "Setup".
  EXPECT_EQ(ends_with_nocase("Setup.INI", ".ini"), 5u);
  EXPECT_EQ(ends_with_nocase("x86_64/", "X86_64/"), 0u);
  EXPECT_EQ(ends_with_nocase("abc", ""), 3u);
  EXPECT_FALSE(ends_with_nocase("ini", "setup.ini"));
  EXPECT_FALSE(ends_with_nocase("setup.inx", ".ini"));
}

TEST(FileNameHelpersTest, SizeOfUrl) {
  static MemoryProvider provider;
  // The static initialiser registers once even if the test is repeated, as a second registration
  // of a scheme throws.
  static bool registered = (io_stream::register_provider(provider, "sized://"), true);
  (void)registered;
  provider.files["pkg.tar.xz"] = std::string(1234, 'x');
  EXPECT_EQ(size_of_url("sized://pkg.tar.xz"), 1234u);
  EXPECT_EQ(size_of_url("sized://bad-cannot-open"), 0u);
}

TEST(UrlEscapeTest, MirrorUrlBecomesOneComponent) {
  // With 1 the slash is escaped too, with 0 it stays, and with -1 the percent sign stays as well.
  EXPECT_EQ(url_escape("http://mirror.example/zel;v=1/", 1), "http%3a%2f%2fmirror.example%2fzel%3bv%3d1%2f");
  EXPECT_EQ(url_escape("a b%c/d", 0), "a%20b%25c/d");
  EXPECT_EQ(url_escape("a b%c/d", -1), "a%20b%c/d");
  EXPECT_EQ(url_escape(std::string("\x01~\x7f\xe9", 4), -1), "%01%7e%7f%e9");
}

TEST(UrlEscapeTest, Unescape) {
  // "%00" gives "%" and no zero byte. "%4z" takes up both characters but uses just the 4, whereas
  // "%zz" and a cut-off "%4" stay as they are.
  const std::pair<const char *, const char *> cases[] = {
      {"a%20b", "a b"}, {"100%%", "100%"}, {"%00x", "%x"},      {"http%3a%2F%2fh", "http://h"},
      {"end%", "end%"}, {"end%4", "end%4"}, {"%zz1", "%zz1"},    {"%4zq", "\x04q"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(url_unescape(c.first), c.second) << c.first;
  const std::string url = "ftp://user@h.example:21/pub/zel ~x;y";
  EXPECT_EQ(url_unescape(url_escape(url, 1)), url);
}

} // namespace
