#include "transports/http_redirect.h"

#include <gtest/gtest.h>

namespace {

const char kCurrent[] = "http://mirror.example:8080/zelvan/x86_64/setup.ini?v=1";

TEST(HttpRedirect, ResolvesAgainstTheUrlThatAnswered) {
  const struct {
    const char *location;
    const char *url;
  } cases[] = {
      {"http://other.example/a", "http://other.example/a"},
      {"HTTP://Other.example:81/a", "http://Other.example:81/a"},
      {"http://other.example", "http://other.example/"},
      {"//other.example/b", "http://other.example/b"},
      {"/root/file", "http://mirror.example:8080/root/file"},
      {"setup.bz2", "http://mirror.example:8080/zelvan/x86_64/setup.bz2"},
      {"../noarch/setup.ini", "http://mirror.example:8080/zelvan/noarch/setup.ini"},
      {"../../../../../etc/passwd", "http://mirror.example:8080/etc/passwd"},
      {"./", "http://mirror.example:8080/zelvan/x86_64/"},
      {"?v=2", "http://mirror.example:8080/zelvan/x86_64/setup.ini?v=2"},
      {"new.ini#part", "http://mirror.example:8080/zelvan/x86_64/new.ini"},
      {"%2e%2e/x", "http://mirror.example:8080/zelvan/x86_64/%2e%2e/x"},
  };
  for (const auto &c : cases) {
    const RedirectTarget target = resolve_location(c.location, kCurrent, false);
    EXPECT_EQ(target.url, c.url) << c.location << ": " << target.refusal;
  }
}

TEST(HttpRedirect, RefusesWhatCouldMisleadTheClient) {
  const std::string cases[] = {
      "",
      "http://host/a\rb",
      "http://host/a\nSet-Cookie: x",
      "http://host/a b",
      "http://host/a\tb",
      std::string("http://host/a\0b", 15),
      "http://host/\x7f",
      "https://host/a",
      "ftp://host/a",
      "file:///C:/Windows/win.ini",
      "mailto:someone@example",
      "http://user:secret@host/a",
      "http://@host/a",
      "http:///a",
      "http://:80/a",
      "http://host:0/a",
      "http://host:65536/a",
      "http://host:99999999999999999999/a",
      "http://host:80x/a",
  };
  for (const std::string &location : cases) {
    const RedirectTarget target = resolve_location(location, kCurrent, false);
    EXPECT_EQ(target.url, std::nullopt) << location;
    EXPECT_FALSE(target.refusal.empty()) << location;
  }
}

TEST(HttpRedirect, FtpIsFollowedOnlyThroughTheProxy) {
  EXPECT_EQ(resolve_location("ftp://host/a", kCurrent, true).url, "ftp://host/a");
  EXPECT_EQ(resolve_location("ftp://host/a", kCurrent, false).url, std::nullopt);
  EXPECT_EQ(resolve_location("b", "ftp://host/dir/a", true).url, "ftp://host/dir/b");
  EXPECT_EQ(resolve_location("https://host/a", kCurrent, true).url, std::nullopt);
}

} // namespace
