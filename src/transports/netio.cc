#include "transports/netio.h"

#include "io/filename_escape.h"
#include "io/url_user_info.h"


namespace {

// The decimal port at text[start]; 0 when there is none or it is not from 1 to 65535.
int parse_port(const std::string &text, size_t start) {
  long value = 0;
  size_t i = start;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 65535)
      return 0;
  }
  return i == start ? 0 : static_cast<int>(value);
}

} // namespace

void NetIO::set_url(const std::string &text) {
  file_size = 0;
  url = text;
  scheme.reset();
  user.reset();
  password.reset();
  host.reset();
  path.reset();
  port = 0;
  const size_t separator = text.find("://");
  if (separator == std::string::npos) {
    path = text;
    return;
  }
  scheme = text.substr(0, separator);
  size_t host_start = separator + 3;
  if (const std::optional<UrlUserInfo> info = find_user_info(text)) {
    const size_t user_end = info->colon == std::string::npos ? info->at : info->colon;
    user = url_unescape(text.substr(info->start, user_end - info->start));
    if (info->colon != std::string::npos)
      password = url_unescape(text.substr(info->colon + 1, info->at - info->colon - 1));
    host_start = info->at + 1;
  }
  const size_t host_end = text.find_first_of(":/", host_start);
  host = text.substr(host_start, host_end == std::string::npos ? std::string::npos : host_end - host_start);
  if (host_end == std::string::npos)
    return;
  if (text[host_end] == ':') {
    port = parse_port(text, host_end + 1);
    const size_t slash = text.find('/', host_end + 1);
    if (slash != std::string::npos)
      path = text.substr(slash);
  } else {
    path = text.substr(host_end);
  }
}
