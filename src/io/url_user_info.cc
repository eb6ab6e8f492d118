#include "io/url_user_info.h"

#include "frame/text.h"

std::optional<UrlUserInfo> find_user_info(const std::string &url) {
  const size_t separator = url.find("://");
  // A file URL names a local path, which may hold "@" and ":" of its own.
  if (separator == std::string::npos || (separator == 4 && casecompare(url, "file", 4) == 0))
    return std::nullopt;
  const size_t start = separator + 3;
  const size_t authority_end = url.find_first_of("/?#", start);
  const size_t at = url.rfind('@', authority_end == std::string::npos ? std::string::npos : authority_end);
  if (at == std::string::npos || at < start)
    return std::nullopt;
  const size_t colon = url.find(':', start);
  return UrlUserInfo{start, colon < at ? colon : std::string::npos, at};
}

std::string url_without_user_info(const std::string &url) {
  const std::optional<UrlUserInfo> info = find_user_info(url);
  return info ? url.substr(0, info->start) + url.substr(info->at + 1) : url;
}

std::string url_without_password(const std::string &url) {
  const std::optional<UrlUserInfo> info = find_user_info(url);
  if (!info || info->colon == std::string::npos)
    return url;
  return url.substr(0, info->colon) + url.substr(info->at);
}

std::string url_for_log(const std::string &url) {
  const std::optional<UrlUserInfo> info = find_user_info(url);
  if (!info || info->colon == std::string::npos)
    return url;
  return url.substr(0, info->colon + 1) + "****" + url.substr(info->at);
}
