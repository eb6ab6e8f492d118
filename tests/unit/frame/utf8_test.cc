#include <gtest/gtest.h>

#include <string>

#include "frame/utf8.h"

TEST(Utf8, RoundTripsEveryPlane) {
  const std::string text = "a\xc3\xa9\xe3\x81\x82\xf0\x9f\x93\xa6\xef\xbf\xbf";
  std::wstring wide;
  ASSERT_TRUE(utf8_to_wide(text, wide));
  EXPECT_EQ(wide.size(), sizeof(wchar_t) == 2 ? 6u : 5u);
  EXPECT_EQ(wide_to_utf8(wide), text);
}

TEST(Utf8, UnpairedSurrogatesBecomeReplacementCharacters) {
  std::wstring lone(1, static_cast<wchar_t>(0xD800));
  lone += L"x";
  EXPECT_EQ(wide_to_utf8(lone), "\xef\xbf\xbdx");
}
