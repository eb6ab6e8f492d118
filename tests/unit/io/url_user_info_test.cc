#include "io/url_user_info.h"

#include <gtest/gtest.h>

#include "io/filename_escape.h"

namespace {

struct UserInfoCase {
  const char *url;
  const char *logged;  // url_for_log
  const char *stored;  // url_without_password
  const char *bare;    // url_without_user_info
};

TEST(UrlUserInfo, ThePasswordIsMaskedTakenOutOrGoesWithTheUser) {
  const UserInfoCase cases[] = {
      {"ftp://jane:s3cret@host/x", "ftp://jane:****@host/x", "ftp://jane@host/x", "ftp://host/x"},
      {"ftp://jane@host/x", "ftp://jane@host/x", "ftp://jane@host/x", "ftp://host/x"},
      {"http://u:p@host:8080/", "http://u:****@host:8080/", "http://u@host:8080/", "http://host:8080/"},
      // The last "@" before the path ends the user information; one in the path is no part of it.
      {"http://u:p@ss@host/", "http://u:****@host/", "http://u@host/", "http://host/"},
      {"http://host:8080/a@b", "http://host:8080/a@b", "http://host:8080/a@b", "http://host:8080/a@b"},
      {"http://u:p@host", "http://u:****@host", "http://u@host", "http://host"},
      {"file://C:\\me@corp:x\\file", "file://C:\\me@corp:x\\file", "file://C:\\me@corp:x\\file",
       "file://C:\\me@corp:x\\file"},
      {"C:\\dir\\file", "C:\\dir\\file", "C:\\dir\\file", "C:\\dir\\file"},
  };
  for (const UserInfoCase &c : cases) {
    EXPECT_EQ(url_for_log(c.url), c.logged) << c.url;
    EXPECT_EQ(url_without_password(c.url), c.stored) << c.url;
    EXPECT_EQ(url_without_user_info(c.url), c.bare) << c.url;
  }
}

TEST(UrlUserInfo, ASiteDirectoryIsNamedWithoutUserInformation) {
  EXPECT_EQ(site_directory_name("http://user:secret@m.example/zelvan/"), "http%3a%2f%2fm.example%2fzelvan%2f");
  EXPECT_EQ(site_directory_name("ftp://m.example:2121/"), "ftp%3a%2f%2fm.example%3a2121%2f");
}

} // namespace
