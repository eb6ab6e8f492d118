#include "transports/http_request.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpRequest, BasicAuthorizationEncodesTheColonAndEveryByte) {
  EXPECT_EQ(basic_authorization("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ(basic_authorization("\xe4:x", "p\xfc\n"), "Basic 5Dp4OnD8Cg==");
  EXPECT_EQ(basic_authorization("", ""), "Basic Og==");
}

TEST(HttpRequest, RequestTargets) {
  const struct {
    const char *in, *out;
  } cases[] = {
      {"/zelvan/setup.ini", "/zelvan/setup.ini"},
      {"", "/"},
      {"/a b/c\r\nHost: evil", "/a%20b/c%0D%0AHost:%20evil"},
      {"/already%20escaped", "/already%20escaped"},
      {"/x?y=1&z", "/x?y=1&z"},
      {"/x#fragment", "/x"},
      {"/\xc3\xa4\x7f\"<>\\^`{|}", "/%C3%A4%7F%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"http://host/a b", "http://host/a%20b"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(request_target(c.in), c.out) << c.in;
}

TEST(HttpRequest, HostFieldAndPlainHosts) {
  EXPECT_EQ(host_field("mirror.example", 80, 80), "mirror.example");
  EXPECT_EQ(host_field("mirror.example", 8080, 80), "mirror.example:8080");
  EXPECT_EQ(host_field("mirror.example", 21, 21), "mirror.example");
  EXPECT_TRUE(plain_host("127.0.0.1"));
  for (const char *host : {"", "a b", "a\r\nX-Evil: 1", "user@host", "a/b", "\x7f"})
    EXPECT_FALSE(plain_host(host)) << host;
}

TEST(HttpRequest, UserInformationIsEscapedSoItCannotMoveTheHost) {
  EXPECT_EQ(url_with_user("ftp://host/pub/a", "anne", "se:cr@t/x"), "ftp://anne:se%3Acr%40t%2Fx@host/pub/a");
  EXPECT_EQ(url_with_user("ftp://host:2121/a", "a@b", ""), "ftp://a%40b:@host:2121/a");
}

} // namespace
