// fuzz-libraries: memory_sockets own_transports transports
// A whole session of the own HTTP client over in-memory sockets: the first octet chooses the
// request (bit 0: through the proxy, bit 1: an ftp:// URL through it, bit 2: an attended run
// whose logins are answered, bit 3: a user and password in the URL); the rest is the script of
// everything the server or proxy says (memory_sockets.h), redirects and logins included. Each text sent is one
// line of the request ending in its own CR LF, a body never runs past its Content-Length, and the
// URL's login goes to its own origin only, wherever the redirects lead.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "memory_sockets.h"
#include "transports/netio.h"
#include "transports/transports.h"
#include "session_checks.h"

namespace {

// Carries the URL's login: as the Basic authorization of "anne:se:cret", or in the user
// information of a request target (ftp:// through the proxy).
bool carries_url_login(const std::string &text) {
  if (text == "Authorization: Basic YW5uZTpzZTpjcmV0\r\n")
    return true;
  if (text.compare(0, 4, "GET ") != 0 || text.compare(4, 1, "/") == 0)
    return false;
  const size_t start = text.find("://");
  if (start == std::string::npos)
    return false;
  const size_t end = text.find_first_of("/ ", start + 3);
  return text.substr(start + 3, end - start - 3).find("anne") != std::string::npos;
}

// Every request that carries the URL's login goes to mirror.test on the default port, with the
// URL's scheme (a request straight to the server is always http://).
void check_login_stays_home(const std::string &scheme) {
  bool carries = false;
  std::string request_line, host_line;
  auto check = [&] {
    const bool home = host_line == "Host: mirror.test\r\n" &&
                      (request_line.compare(0, 5, "GET /") == 0 || request_line.compare(0, 4 + scheme.size() + 3, "GET " + scheme + "://") == 0);
    if (carries && !home)
      std::abort();
  };
  for (const std::string &text : memory_sockets::sent()) {
    if (text.compare(0, 4, "GET ") == 0) {
      check();
      carries = false;
      request_line = text;
      host_line.clear();
    }
    if (text.compare(0, 5, "Host:") == 0)
      host_line = text;
    carries = carries || carries_url_login(text);
  }
  check();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const uint8_t choice = data[0];
  start_session(choice & 4);
  const ConnectionSettings connection{choice & 1 ? kNetMethodProxy : kNetMethodDirect, std::string("proxy.test"), 3128};
  const std::string scheme = (choice & 3) == 3 ? "ftp" : "http";
  const std::string url = scheme + "://" + (choice & 8 ? "anne:se%3Acret@" : "") + "mirror.test/zelvan/setup.ini";
  memory_sockets::start(data + 1, size - 1);
  const std::unique_ptr<NetIO> transport = make_http_transport(url, connection, 0);
  const ReadOutcome read = read_to_end(*transport, size);
  if (transport->file_size > 0 && (read.total > transport->file_size || (read.last == 0 && read.total != transport->file_size)))
    std::abort();
  check_sent_lines();
  check_login_stays_home(scheme);
  return 0;
}
