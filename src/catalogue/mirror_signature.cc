#include "catalogue/mirror_signature.h"

#include "io/io_stream.h"
#include "net/geturl.h"
#include "transports/netio.h"

KeyFileFetch public_key_fetch(const ConnectionSettings &connection) {
  return [connection](const std::string &url) { return get_url_to_membuf(url, kPublicKeyLimit, connection); };
}

bool verify_catalogue_signature(io_stream &catalogue, io_stream &signature,
                                const ConnectionSettings &connection) {
  // The verifier keeps the keys remembered at its first check for the whole process; each check
  // fetches its -K files over the connection it is given.
  static ConnectionSettings checking_over;
  static CatalogueVerifier verifier([](const std::string &url) {
    return get_url_to_membuf(url, kPublicKeyLimit, checking_over);
  });
  checking_over = connection;
  return verifier.verify(catalogue, signature, command_line_key_options());
}
