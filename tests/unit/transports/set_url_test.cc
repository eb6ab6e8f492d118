#include "transports/netio.h"

#include <gtest/gtest.h>

namespace {

class ParsedUrl : public NetIO {
public:
  explicit ParsedUrl(const std::string &text) : NetIO(text) {}
};

struct UrlCase {
  const char *text;
  std::optional<std::string> scheme, host;
  int port;
  std::optional<std::string> path;
};

TEST(SetUrl, SplitsSchemeHostPortAndPath) {
  const UrlCase cases[] = {
      {"http://mirror.example.org/zelvan/setup.ini", "http", "mirror.example.org", 0, "/zelvan/setup.ini"},
      {"ftp://127.0.0.1:2121/p", "ftp", "127.0.0.1", 2121, "/p"},
      {"HTTP://Host:8080/x/y", "HTTP", "Host", 8080, "/x/y"},
      {"http://host:8080", "http", "host", 8080, std::nullopt},
      {"http://host", "http", "host", 0, std::nullopt},
      {"http://host:x/p", "http", "host", 0, "/p"},
      {"http://host:65535/p", "http", "host", 65535, "/p"},
      {"http://host:65616/p", "http", "host", 0, "/p"},
      {"http://host:4294967376/p", "http", "host", 0, "/p"},
      {"http://host:-1/p", "http", "host", 0, "/p"},
      {"http://host: 8080/p", "http", "host", 0, "/p"},
      {"file:///C:/zelvan/setup.ini", "file", "", 0, "/C:/zelvan/setup.ini"},
      {"file://C:\\zelvan\\setup.ini", "file", "C", 0, std::nullopt},
      {"C:\\zelvan\\setup.ini", std::nullopt, std::nullopt, 0, "C:\\zelvan\\setup.ini"},
      {"relative/path", std::nullopt, std::nullopt, 0, "relative/path"},
  };
  for (const UrlCase &c : cases) {
    ParsedUrl url(c.text);
    EXPECT_EQ(url.url, c.text);
    EXPECT_EQ(url.scheme, c.scheme) << c.text;
    EXPECT_EQ(url.host, c.host) << c.text;
    EXPECT_EQ(url.port, c.port) << c.text;
    EXPECT_EQ(url.path, c.path) << c.text;
    EXPECT_EQ(url.file_size, 0);
  }
}

TEST(SetUrl, UserInformationComesBeforeTheHost) {
  struct Case {
    const char *text;
    std::optional<std::string> user, password, host;
    int port;
  };
  const Case cases[] = {
      {"http://user:secret@127.0.0.1:8080/z/", "user", "secret", "127.0.0.1", 8080},
      {"ftp://zel:pa55@ftp.example/pub/", "zel", "pa55", "ftp.example", 0},
      {"http://anne@host/", "anne", std::nullopt, "host", 0},
      {"http://a%40b:p%3As%2Fs@host/", "a@b", "p:s/s", "host", 0},
      {"http://u:p@ss@host:21/", "u", "p@ss", "host", 21},
      {"http://host/a@b", std::nullopt, std::nullopt, "host", 0},
  };
  for (const Case &c : cases) {
    ParsedUrl url(c.text);
    EXPECT_EQ(url.user, c.user) << c.text;
    EXPECT_EQ(url.password, c.password) << c.text;
    EXPECT_EQ(url.host, c.host) << c.text;
    EXPECT_EQ(url.port, c.port) << c.text;
  }
}

} // namespace
