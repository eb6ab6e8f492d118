#include "catalogue/mirror_signature.h"

#include "io/io_stream.h"
#include "net/geturl.h"
#include "transports/netio.h"

KeyFileFetch public_key_fetch(const ConnectionSettings &connection, RetrievalDisplay &display) {
  return [connection, &display](const std::string &url) {
    return get_url_to_membuf(url, kPublicKeyLimit, connection, display);
  };
}

bool verify_catalogue_signature(io_stream &catalogue, io_stream &signature, const KeyOptions &keys,
                                const ConnectionSettings &connection, RetrievalDisplay &display) {
  // The verifier keeps the keys remembered at its first check for the whole process; each check
  // fetches its -K files over the connection it is given, shown on the display it is given.
  static ConnectionSettings checking_over;
  static RetrievalDisplay *shown_on = nullptr;
  static CatalogueVerifier verifier([](const std::string &url) {
    return get_url_to_membuf(url, kPublicKeyLimit, checking_over, *shown_on);
  });
  checking_over = connection;
  shown_on = &display;
  return verifier.verify(catalogue, signature, keys);
}
