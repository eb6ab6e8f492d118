// The native transport host has the own HTTP and FTP clients and the local files: the system's
// internet library is not there.
#include "transports/netio.h"
#include "transports/transfer_failure.h"
#include "transports/transports.h"

namespace {

std::unique_ptr<NetIO> absent(const char *what, const std::string &url) {
  TransferFailure() << "No " << what << " in the native host for " << url;
  return nullptr;
}

} // namespace

std::unique_ptr<NetIO> make_system_transport(const std::string &url, const ConnectionBounds &, int64_t) {
  return absent("system transport", url);
}
