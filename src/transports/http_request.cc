#include "transports/http_request.h"

#include <cstring>

#include "frame/text.h"

namespace {

const char kHex[] = "0123456789ABCDEF";

std::string percent(unsigned char byte) { return std::string{'%', kHex[byte >> 4], kHex[byte & 15]}; }

bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string escape_user_part(const std::string &text) {
  std::string escaped;
  for (unsigned char c : text)
    escaped += unreserved(c) ? std::string(1, c) : percent(c);
  return escaped;
}

} // namespace

std::string request_target(const std::string &path_or_url) {
  const std::string target = path_or_url.substr(0, path_or_url.find('#'));
  if (target.empty())
    return "/";
  std::string escaped;
  for (unsigned char c : target) {
    if (c < 0x21 || c >= 0x7F || std::strchr("<>\"\\^`{|}", c))
      escaped += percent(c);
    else
      escaped += static_cast<char>(c);
  }
  return escaped;
}

std::string host_field(const std::string &host, int port, int default_port) {
  return port == default_port ? host : host + ":" + std::to_string(port);
}

bool plain_host(const std::string &host) {
  if (host.empty())
    return false;
  for (unsigned char c : host)
    if (c < 0x21 || c >= 0x7F || c == '@' || c == '/')
      return false;
  return true;
}

std::string basic_authorization(const std::string &user, const std::string &password) {
  return "Basic " + base64(user + ":" + password);
}

std::string url_with_user(const std::string &url, const std::string &user, const std::string &password) {
  const size_t authority = url.find("://") + 3;
  return url.substr(0, authority) + escape_user_part(user) + ":" + escape_user_part(password) + "@" +
         url.substr(authority);
}
