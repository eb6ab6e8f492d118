/*
 * Holds the process-wide connection settings and splits a URL into scheme, host, port and path,
 * where a part that the text lacks stays unset and port stays 0.
 */
#include "net/netio.h"


int net_method = kNetMethodUnset;
std::optional<std::string> net_proxy_host;
int net_proxy_port = 0;

namespace {

// The decimal port at text[start]; 0 when there is none or it is not from 1 to 65535.
int parse_port(const std::string &text, size_t start) {
  long value = 0;
  size_t i = start;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Tested after each digit, so value never passes 655359 and a long run of digits can't
    // overflow.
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
  host.reset();
  path.reset();
  port = 0;
  const size_t separator = text.find("://");
  if (separator == std::string::npos) {
    path = text;
    return;
  }
  scheme = text.substr(0, separator);
  const size_t host_start = separator + 3;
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
