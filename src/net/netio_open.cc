/*
 * Turns a URL and the connection settings into a transport: the scheme and, for http and ftp, the
 * chosen method pick the maker, and a transport that is not ok() is destroyed, so the caller gets
 * a working one or nullptr.
 */
#include "net/netio.h"

#include "frame/log.h"
#include "frame/text.h"
#include "io/url_user_info.h"
#include "net/transfer_failure.h"
#include "net/transports.h"

namespace {

std::unique_ptr<NetIO> make_transport(const std::string &url, const ConnectionSettings &connection) {
  const size_t separator = url.find("://");
  const std::string scheme = separator == std::string::npos ? "file" : ascii_lower(url.substr(0, separator));
  if (scheme == "file")
    return make_file_transport(url);
  if (scheme == "https")
    return make_system_transport(url);
  if (scheme == "http" || scheme == "ftp") {
    switch (connection.method) {
    case kNetMethodSystem:
      return make_system_transport(url);
    case kNetMethodProxy:
      // The proxy is spoken to over HTTP for ftp URLs as well.
      return make_http_transport(url, connection);
    case kNetMethodDirect:
      return scheme == "http" ? make_http_transport(url, connection) : make_ftp_transport(url);
    default:
      TransferFailure() << "No connection method is chosen for " << url_for_log(url);
      return nullptr;
    }
  }
  TransferFailure() << "No transport for " << url_for_log(url);
  return nullptr;
}

} // namespace

std::unique_ptr<NetIO> NetIO::open(const std::string &url, const ConnectionSettings &connection) {
  std::unique_ptr<NetIO> transport = make_transport(url, connection);
  if (transport && !transport->ok())
    transport.reset();
  return transport;
}
