/*
 * Picks the transport for a URL by its scheme and, for http and ftp, by the chosen connection
 * method. A caller gets a transport that is ok, or null. The turn for direct FTP is separate:
 * opening does not take it, so transfers exclude each other only while their callers hold the
 * returned lock.
 */
#include "transports/netio.h"

#include "frame/log.h"
#include "frame/text.h"
#include "io/url_user_info.h"
#include "transports/transfer_failure.h"
#include "transports/transports.h"

namespace {

// In lower case; "file" for a plain path.
std::string scheme_of(const std::string &url) {
  const size_t separator = url.find("://");
  return separator == std::string::npos ? "file" : ascii_lower(url.substr(0, separator));
}

std::unique_ptr<NetIO> make_transport(const std::string &url, const ConnectionSettings &connection, int64_t from) {
  const std::string scheme = scheme_of(url);
  if (scheme == "file")
    return make_file_transport(url);
  // The connection method is not consulted here, so https works even when none is chosen.
  if (scheme == "https")
    return make_system_transport(url, connection.bounds, from);
  if (scheme == "http" || scheme == "ftp") {
    switch (connection.method) {
    case kNetMethodSystem:
      return make_system_transport(url, connection.bounds, from);
    case kNetMethodProxy:
      return make_http_transport(url, connection, from);
    case kNetMethodDirect:
      return scheme == "http" ? make_http_transport(url, connection, from) : make_ftp_transport(url, connection.bounds, from);
    default:
      TransferFailure() << "No connection method is chosen for " << url_for_log(url);
      return nullptr;
    }
  }
  TransferFailure() << "No transport for " << url_for_log(url);
  return nullptr;
}

std::mutex ftp_turn;

} // namespace

std::unique_ptr<NetIO> NetIO::open(const std::string &url, const ConnectionSettings &connection, int64_t from) {
  std::unique_ptr<NetIO> transport = make_transport(url, connection, from);
  if (transport && !transport->ok())
    transport.reset();
  return transport;
}

std::unique_lock<std::mutex> NetIO::take_turn(const std::string &url, const ConnectionSettings &connection) {
  if (connection.method == kNetMethodDirect && scheme_of(url) == "ftp")
    return std::unique_lock<std::mutex>(ftp_turn);
  // This lock owns no mutex, so the caller can hold it the same way without waiting for anyone.
  return std::unique_lock<std::mutex>();
}
