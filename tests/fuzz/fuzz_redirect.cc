// fuzz-libraries: transports
// Arbitrary bytes as a redirect: the first octet says whether a proxy is used, then the URL that
// answered up to a newline, then the Location value. A followed target is an http:// (or, through
// a proxy, ftp://) URL that resolves to itself. Every part is also given to NetIO::set_url.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "transports/http_redirect.h"
#include "transports/netio.h"

namespace {

class ParsedUrl : public NetIO {
public:
  explicit ParsedUrl(const std::string &text) : NetIO(text) {}
};

void check_set_url(const std::string &text) {
  const ParsedUrl parsed(text);
  if (parsed.url != text || parsed.file_size != 0)
    std::abort();
  if (!parsed.scheme) {
    if (parsed.host || parsed.port != 0 || parsed.path != text)
      std::abort();
    return;
  }
  if (text.compare(0, parsed.scheme->size() + 3, *parsed.scheme + "://") != 0 || !parsed.host ||
      parsed.host->find_first_of(":/") != std::string::npos)
    std::abort();
  if (parsed.path && (parsed.path->empty() || (*parsed.path)[0] != '/'))
    std::abort();
  if (parsed.port < 0 || parsed.port > 65535)
    std::abort();
}

bool printable(const std::string &text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x21 || c == 0x7F)
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  const bool through_proxy = data[0] & 1;
  const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  const size_t newline = text.find('\n');
  const std::string current = text.substr(0, newline);
  const std::string location = newline == std::string::npos ? std::string() : text.substr(newline + 1);
  check_set_url(current);
  check_set_url(location);

  const RedirectTarget target = resolve_location(location, current, through_proxy);
  if (!target.url) {
    if (target.refusal.empty())
      std::abort();
    return 0;
  }
  const std::string &url = *target.url;
  if (!target.refusal.empty() || !(url.compare(0, 7, "http://") == 0 || (through_proxy && url.compare(0, 6, "ftp://") == 0)))
    std::abort();
  check_set_url(url);
  if (printable(url) && url.find('#') == std::string::npos) {
    const RedirectTarget again = resolve_location(url, url, through_proxy);
    if (!again.url || *again.url != url)
      std::abort();
  }
  return 0;
}
