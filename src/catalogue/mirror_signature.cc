#include "catalogue/mirror_signature.h"

#include "catalogue/signature_check.h"
#include "io/io_stream.h"
#include "net/geturl.h"

std::unique_ptr<io_stream> fetch_public_key_file(const std::string &url) {
  return get_url_to_membuf(url, nullptr, kPublicKeyLimit);
}

bool verify_catalogue_signature(io_stream &catalogue, io_stream &signature, HWND owner) {
  static CatalogueVerifier verifier(fetch_public_key_file);
  return verifier.verify(catalogue, signature, owner, command_line_key_options());
}
