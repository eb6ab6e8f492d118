#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <string>

#include "io/long_path.h"
#include "io/posix_path.h"

namespace {

struct LongPathCase {
  const char *path;
  const wchar_t *expected;
};

std::wstring convert(const std::string &path) {
  std::wstring result;
  EXPECT_EQ(make_long_path(path, path.size() + 7, result), long_path_result::ok) << path;
  return result;
}

} // namespace

TEST(LongPath, ConvertsSeparatorsDotsAndUnc) {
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
    EXPECT_EQ(to_private_use(c), c);
    EXPECT_EQ(from_private_use(c), c);
  }
}

TEST(LongPath, CapacityAndEmbeddedZeros) {
  std::wstring result = L"untouched";
  const std::string path = "C:\\" + std::string(100, 'x');
  EXPECT_EQ(make_long_path(path, path.size() + 4, result), long_path_result::too_long);
  EXPECT_EQ(result, L"untouched");
  EXPECT_EQ(make_long_path(path, path.size() + 5, result), long_path_result::ok);
  EXPECT_EQ(long_path_errno(long_path_result::too_long), ENAMETOOLONG);
  EXPECT_TRUE(long_path("C:\\" + std::string(40000, 'y')).empty());

  // An embedded zero must not shorten the path to a different file.
  EXPECT_EQ(make_long_path(std::string("C:\\a\0b", 6), 100, result), long_path_result::invalid_sequence);

  EXPECT_EQ(long_path_errno(long_path_result::invalid_sequence), EILSEQ);
}

TEST(LongPath, MultibyteTextFollowsTheCodePage) {
  // Each system offers other code pages: UTF-8 natively, double-byte ones on Windows.
  struct CodePage {
    const char *locale, *valid;
    const wchar_t *converted;
    const char *invalid;
  };
  const CodePage pages[] = {
      {"C.UTF-8", "C:\\caf\xc3\xa9", L"\\\\?\\C:\\caf\u00e9", "C:\\bad\xc3"},
      {".932", "C:\\\x82\xa0", L"\\\\?\\C:\\\u3042", "C:\\bad\x82"},
  };
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  int tried = 0;
  for (const CodePage &page : pages) {
    if (!std::setlocale(LC_CTYPE, page.locale))
      continue;
    ++tried;
    std::wstring result;
    EXPECT_EQ(make_long_path(page.valid, 100, result), long_path_result::ok) << page.locale;
    EXPECT_EQ(result, page.converted) << page.locale;
    EXPECT_EQ(make_long_path(page.invalid, 100, result), long_path_result::invalid_sequence) << page.locale;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  if (tried == 0)
    GTEST_SKIP() << "no multibyte code page available";
}

TEST(LongPath, NtFormChangesTheSecondCharacter) {
  EXPECT_EQ(nt_path(L"\\\\?\\C:\\x"), L"\\??\\C:\\x");
}

TEST(PosixPath, Normalises) {
  const std::pair<const char *, const char *> cases[] = {
      {"", "/"},           {"etc/setup", "/etc/setup"}, {"//etc///setup//", "/etc/setup/"},
      {"/a\\\\b", "/a\\\\b"}, {"/", "/"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(normalise_posix_path(c.first), c.second) << c.first;
}

TEST(PosixPath, ResolvesDotsWithoutLeavingTheRoot) {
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
