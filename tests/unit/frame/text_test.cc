#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "frame/text.h"

TEST(CaseCompare, OrdersIgnoringCase) {
  struct Case {
    const char *a, *b;
    size_t n;
    int expected;
  } cases[] = {
      {"abc", "ABD", 0, -1}, {"abc", "ABC", 0, 0},     {"ab", "abc", 0, -1},   {"abc", "ab", 0, 1},
      {"abX", "ABy", 2, 0},  {"Base", "Basement", 0, -1}, {"ab", "abc", 2, 0}, {"ab", "abc", 3, -1},
      {"", "", 0, 0},        {"b", "A", 0, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(casecompare(c.a, c.b, c.n), c.expected) << c.a << " vs " << c.b << " n=" << c.n;
}

TEST(CaseCompare, OrderingObjectMakesCaseBlindKeys) {
  std::set<std::string, casecompare_lt_op> keys{"Base", "base", "BASEMENT", "Devel"};
  EXPECT_EQ(keys.size(), 3u);
  EXPECT_EQ(*keys.begin(), "Base");
}

TEST(ReplaceAll, NeverSearchesInsertedText) {
  EXPECT_EQ(replace_all("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(replace_all("C:/a/b/", "/", "\\"), "C:\\a\\b\\");
  EXPECT_EQ(replace_all("abcabc", "bc", ""), "aa");
  EXPECT_EQ(replace_all("none", "x", "y"), "none");
  EXPECT_EQ(replace_all("text", "", "y"), "text");
}

TEST(FormatGrouped, GroupsOfThreeFromTheRight) {
  struct Case {
    int value;
    const char *expected;
  } cases[] = {{0, "0"},          {999, "999"},           {1000, "1,000"},
               {1005, "1,005"},   {1000000, "1,000,000"}, {12345678, "12,345,678"},
               {-1234, "-1,234"}, {2147483647, "2,147,483,647"}};
  for (const Case &c : cases)
    EXPECT_EQ(format_grouped(c.value, ','), c.expected);
  EXPECT_EQ(format_grouped(1234567, '.'), "1.234.567");
}

TEST(TextHelpers, FormatIntAndCString) {
  EXPECT_EQ(format_int(-42), "-42");
  std::unique_ptr<char[]> copy(new_cstring("setup"));
  EXPECT_STREQ(copy.get(), "setup");
}

TEST(TextHelpers, AsciiLowerLeavesOtherBytesAlone) {
  EXPECT_EQ(ascii_lower("Usr/BIN/X.LNK"), "usr/bin/x.lnk");
  EXPECT_EQ(ascii_lower("\xC3\x84@[`{"), "\xC3\x84@[`{");
}

TEST(TextHelpers, Base64OfTheStandard) {
  // RFC 4648, section 10, and bytes beyond the alphabet.
  const struct {
    std::string bytes, encoded;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\x00", 3), "//4A"},
      {"\xfb\xff", "+/8="},
  };
  for (const auto &c : cases)
    EXPECT_EQ(base64(c.bytes), c.encoded) << c.bytes;
}
