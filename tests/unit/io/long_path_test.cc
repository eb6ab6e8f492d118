/*
 * Tests the conversion of UTF-8 paths to extended Windows paths and the clean-up of POSIX paths.
 * make_long_path reports its outcome as a long_path_result, which long_path_errno turns into an
 * errno value, while long_path gives an empty string on failure. The tables hold one rule per row,
 * and the tests don't depend on each other.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "io/long_path.h"
#include "io/posix_path.h"

namespace {

struct LongPathCase {
  const char *path;
  const wchar_t *expected;
};

// Seven extra characters suffice for both forms: a drive path gains the 4 of "\\?\" and a closing
// zero, and a network path swaps its 2 leading separators for the 8 of "\\?\UNC\" and needs the
// zero too.
std::wstring convert(const std::string &path) {
  std::wstring result;
  EXPECT_EQ(make_long_path(path, path.size() + 7, result), long_path_result::ok) << path;
  return result;
}

} // namespace

TEST(LongPath, ConvertsSeparatorsDotsAndUnc) {
  // Repeated and trailing separators and "." vanish. ".." removes the component before it when
  // more follows, but stays when it comes last. On a network path it can remove the share, though
  // a drive is never removed.
  const LongPathCase cases[] = {
      {"C:\\zelvan64/etc/setup", L"\\\\?\\C:\\zelvan64\\etc\\setup"},
      {"C:\\a\\\\b//c\\", L"\\\\?\\C:\\a\\b\\c"},
      {"C:\\a\\.\\b\\.", L"\\\\?\\C:\\a\\b"},
      {"C:\\a\\b\\..\\c", L"\\\\?\\C:\\a\\c"},
      {"C:\\a\\b\\..", L"\\\\?\\C:\\a\\b\\.."},
      // ".." never climbs into the drive.
      {"C:\\..\\..\\x", L"\\\\?\\C:\\x"},
      {"C:\\", L"\\\\?\\C:"},
      {"C:\\.hidden\\x", L"\\\\?\\C:\\.hidden\\x"},
      {"//server/share/x", L"\\\\?\\UNC\\server\\share\\x"},
      {"\\\\server\\share\\..\\y", L"\\\\?\\UNC\\server\\y"},
  };
  for (const LongPathCase &c : cases)
    EXPECT_EQ(convert(c.path), c.expected) << c.path;
}

TEST(LongPath, ForbiddenCharactersGoToPrivateUse) {
  std::wstring expected = L"\\\\?\\C:\\a";
  // Appended one at a time, because in "\xF03Ab" the b would count as another hex digit. Each
  // value is 0xF000 plus the character's code; the colon of the drive stays as it is.
  expected += wchar_t(0xF03A);
  expected += L"b";
  expected += wchar_t(0xF03F);
  expected += wchar_t(0xF02A);
  expected += wchar_t(0xF022);
  expected += wchar_t(0xF03C);
  expected += wchar_t(0xF03E);
  expected += wchar_t(0xF07C);
  expected += wchar_t(0xF001);
  EXPECT_EQ(convert("C:\\a:b?*\"<>|\x01"), expected);

  for (wchar_t c : {L':', L'?', L'|', L'\x1f'}) {
    EXPECT_EQ(from_private_use(to_private_use(c)), c);
    EXPECT_NE(to_private_use(c), c);
  }
  // Ordinary characters and private-use characters that stand for nothing stay as they are.
  for (wchar_t c : {L'a', L'.', wchar_t(0xF061), wchar_t(0xF000)}) {
    // 0xF061 would stand for "a" and 0xF000 for a zero, neither of which is ever moved, so they
    // must not be turned back.
    EXPECT_EQ(to_private_use(c), c);
    EXPECT_EQ(from_private_use(c), c);
  }
}

TEST(LongPath, CapacityAndEmbeddedZeros) {
  std::wstring result = L"untouched";
  const std::string path = "C:\\" + std::string(100, 'x');
  // The path has 103 characters, and with 4 for the prefix and 1 for the closing zero it needs
  // 108. A capacity of 107 fails and leaves the result alone.
  EXPECT_EQ(make_long_path(path, path.size() + 4, result), long_path_result::too_long);
  EXPECT_EQ(result, L"untouched");
  EXPECT_EQ(make_long_path(path, path.size() + 5, result), long_path_result::ok);
  EXPECT_EQ(long_path_errno(long_path_result::too_long), ENAMETOOLONG);
  EXPECT_TRUE(long_path("C:\\" + std::string(40000, 'y')).empty());

  // An embedded zero must not shorten the path to a different file.
  EXPECT_EQ(make_long_path(std::string("C:\\a\0b", 6), 100, result), long_path_result::invalid_sequence);

  EXPECT_EQ(long_path_errno(long_path_result::invalid_sequence), EILSEQ);
}

TEST(LongPath, NamesAreUtf8WhateverTheCodePage) {
  // The four-byte sequence becomes a surrogate pair where wchar_t has 16 bits and a single
  // character where it's wider.
  struct Case {
    const char *path;
    const wchar_t *converted; // nullptr: refused
  } cases[] = {
      {"C:\\caf\xc3\xa9\\na\xc3\xafve.txt", L"\\\\?\\C:\\caf\u00e9\\na\u00efve.txt"},
      {"C:\\\xe3\x81\x82", L"\\\\?\\C:\\\u3042"},
      {"C:\\\xf0\x9f\x93\xa6", sizeof(wchar_t) == 2 ? L"\\\\?\\C:\\\xd83d\xdce6" : L"\\\\?\\C:\\\U0001F4E6"},
      {"C:\\bad\xc3", nullptr},         // cut short
      {"C:\\a\xc0\xaf..\xc0\xafx", nullptr}, // overlong "/": never a separator
      {"C:\\\xed\xa0\x80", nullptr},     // an encoded surrogate
      {"C:\\\xf4\x90\x80\x80", nullptr}, // above U+10FFFF
      {"C:\\latin1-\xe9", nullptr},
  };
  for (const Case &c : cases) {
    std::wstring result;
    // The capacity is ample for each row, so a refusal can only come from the bytes themselves.
    long_path_result got = make_long_path(c.path, 100, result);
    if (c.converted) {
      EXPECT_EQ(got, long_path_result::ok) << c.path;
      EXPECT_EQ(result, c.converted) << c.path;
    } else {
      EXPECT_EQ(got, long_path_result::invalid_sequence) << c.path;
    }
  }
}

TEST(LongPath, NtFormChangesTheSecondCharacter) {
  EXPECT_EQ(nt_path(L"\\\\?\\C:\\x"), L"\\??\\C:\\x");
}

TEST(PosixPath, Normalises) {
  // Adds the leading slash and reduces runs of slashes to one, also at the end. Backslashes are
  // left alone here.
  const std::pair<const char *, const char *> cases[] = {
      {"", "/"},           {"etc/setup", "/etc/setup"}, {"//etc///setup//", "/etc/setup/"},
      {"/a\\\\b", "/a\\\\b"}, {"/", "/"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(normalise_posix_path(c.first), c.second) << c.first;
}

TEST(PosixPath, ResolvesDotsWithoutLeavingTheRoot) {
  // Here a backslash separates as well. In "/a/..\..\b" the first ".." removes a and the second
  // has nothing left to remove, which leaves "/b". "..." and "x." are ordinary names.
  const std::pair<const char *, const char *> cases[] = {
      {"", "/"},
      {"etc/./setup//installed.db", "/etc/setup/installed.db"},
      {"/usr/bin/../lib/", "/usr/lib/"},
      {"/../../Windows/system32", "/Windows/system32"},
      {"/a/..\\..\\b", "/b"},
      {"/a\\b", "/a/b"},
      {"/..", "/"},
      {"/...", "/..."},
      {"/.hidden/x.", "/.hidden/x."},
  };
  for (const auto &c : cases)
    EXPECT_EQ(resolve_posix_path(c.first), c.second) << c.first;
}
