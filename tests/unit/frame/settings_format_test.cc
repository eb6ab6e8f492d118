#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/settings_format.h"

namespace {

typedef std::vector<std::pair<std::string, std::string>> Pairs;

Pairs pairs(const std::vector<SettingsEntry> &entries) {
  Pairs result;
  for (const SettingsEntry &entry : entries)
    result.emplace_back(entry.name, entry.value);
  return result;
}

std::vector<SettingsEntry> entries(const Pairs &list) {
  std::vector<SettingsEntry> result;
  for (const auto &pair : list)
    result.push_back({pair.first, pair.second});
  return result;
}

} // namespace

TEST(SettingsFormat, ParsesNamesAndIndentedValues) {
  struct Case {
    const char *what;
    std::string text;
    Pairs expected;
  } cases[] = {
      {"nothing", "", {}},
      {"one value", "net-method\n\tDirect\n", {{"net-method", "Direct"}}},
      {"lines joined, blank ones dropped",
       "last-mirror\n\thttp://a/\n\n\t\n  http://b/\n\t  # only a comment\n\thttp://c/\n",
       {{"last-mirror", "http://a/\nhttp://b/\nhttp://c/"}}},
      {"comments, also inside values", "# written by setup\nname # the name\n  abc#def\n", {{"name", "abc"}}},
      {"no value lines", "a\nb\n\tx\n", {{"a", ""}, {"b", "x"}}},
      {"last line without line end", "a\n\tx", {{"a", "x"}}},
      {"repeated names kept in order", "a\n\t1\nb\na\n\t3\n", {{"a", "1"}, {"b", ""}, {"a", "3"}}},
      {"blanks and tabs around names", " \tname\t \r\n\t v \t\n", {{"name", "v"}}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(pairs(parse_settings(c.text)), c.expected) << c.what;
}

TEST(SettingsFormat, WindowsLineEndsReadTheSame) {
  const std::string unix_text = "last-mirror\n\thttp://a/\n\n\thttp://b/\nnet-method\n\tDirect\n";
  std::string windows_text;
  for (char c : unix_text)
    windows_text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Pairs expected = {{"last-mirror", "http://a/\nhttp://b/"}, {"net-method", "Direct"}};
  EXPECT_EQ(pairs(parse_settings(unix_text)), expected);
  EXPECT_EQ(pairs(parse_settings(windows_text)), expected);
}

TEST(SettingsFormat, WritesEveryValueLineBehindATab) {
  EXPECT_EQ(format_settings(entries({{"a", "x\ny"}, {"b", ""}, {"c", "z"}})), "a\n\tx\n\ty\nb\n\t\nc\n\tz\n");
  EXPECT_EQ(format_settings({}), "");
}

TEST(SettingsFormat, RoundTripKeepsNamesAndNonEmptyLines) {
  const std::string text = format_settings(entries({{"last-cache", "C:\\cache"}, {"empty", ""}, {"mirrors-lst", "m1\n\nm2"}}));
  Pairs expected = {{"last-cache", "C:\\cache"}, {"empty", ""}, {"mirrors-lst", "m1\nm2"}};
  EXPECT_EQ(pairs(parse_settings(text)), expected);
}
