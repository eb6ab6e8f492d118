#include <gtest/gtest.h>

#include "gui/pick_text.h"

TEST(PickText, SizesAreKibibytesRoundedUpAndGrouped) {
  const struct {
    int64_t bytes;
    const char *text;
  } cases[] = {
      {0, "?"},
      {-5, "?"},
      {1, "1k"},
      {1024, "1k"},
      {1025, "2k"},
      {1536000, "1,500k"},
      // Archives over 2 GiB, which a 32-bit size would turn negative or wrap.
      {int64_t(1) << 31, "2,097,152k"},
      {(int64_t(1) << 31) + 1, "2,097,153k"},
      {int64_t(1) << 33, "8,388,608k"},
      {INT64_MAX, "9,007,199,254,740,992k"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(size_text(c.bytes), c.text) << c.bytes;
}

TEST(PickText, BytesAreGroupedInThrees) {
  const struct {
    int64_t bytes;
    const char *text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1536000, "1,536,000"}, {-1234, "-1,234"},
               {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const auto &c : cases)
    EXPECT_EQ(grouped_bytes(c.bytes), c.text) << c.bytes;
}

TEST(PickText, SearchIgnoresTheCaseOfLetters) {
  const struct {
    const char *search, *name;
    bool matches;
  } cases[] = {
      {"", "anything", true},     {"", "", true},         {"lib", "zlib", true},        {"LIB", "libfoo", true},
      {"Foo", "libFOO", true},    {"foo", "fo", false},   {"bar", "foo", false},        {"o-b", "foo-bar", true},
      {"zz", "zaz", false},       {"aab", "aaab", true},  {"+", "g++", true},           {"é", "café", true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SearchText(c.search).matches(c.name), c.matches) << c.search << " in " << c.name;
  EXPECT_TRUE(SearchText("").empty());
  EXPECT_EQ(SearchText("MiXed").text(), "MiXed");
}
