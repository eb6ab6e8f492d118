// The user information of a URL ("user:password@" right after "://"): where it lies, and the URL
// without it or with its password hidden. A password never reaches a log line, a box, the
// settings or a directory name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct UrlUserInfo {
  // The first character after "://".
  size_t start;
  // The ":" before the password; npos when only a user is given.
  size_t colon;
  // The "@" that ends it (the last one before the first "/" after the host).
  size_t at;
};
std::optional<UrlUserInfo> find_user_info(const std::string &url);

// The URL without "user:password@".
std::string url_without_user_info(const std::string &url);
// The URL with the user kept and the password taken out: what the settings may keep.
std::string url_without_password(const std::string &url);
// The URL as the log and the pages may show it: a password replaced by "****".
std::string url_for_log(const std::string &url);
