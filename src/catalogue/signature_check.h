// A mirror's catalogue is accepted only when its detached signature verifies with a key we trust
// or were told to use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gcrypt.h>

#include "catalogue/signature_handles.h"
#include "catalogue/signature_key_line.h"

class io_stream;

// Remembers a key in "extrakeys" unless it is there already.
void store_key(gcry_sexp_t key);

// What the command line says about keys.
struct KeyOptions {
  std::vector<std::string> sexpr_keys; // -S
  std::vector<std::string> key_urls;   // -K
  bool use_untrusted = false;          // -u
  bool keep_untrusted = false;         // -U
};

// How a run checks the catalogues it fetches from mirrors.
struct SignatureSettings {
  bool verify = true; // false with -X
  KeyOptions keys;
};

// Brings a -K public key file whole into memory; nullptr when it could not be had.
typedef std::function<std::unique_ptr<io_stream>(const std::string &url)> KeyFileFetch;

// The checks of one process: the remembered keys are taken from "extrakeys" at the first check and
// kept; the command line's keys are those each check is given, the -K files fetched through fetch.
class CatalogueVerifier {
public:
  explicit CatalogueVerifier(KeyFileFetch fetch);
  // Another key in place of the built-in one.
  CatalogueVerifier(KeyFileFetch fetch, std::string builtin_key);

  // True when an accepted key verifies the signature over the catalogue's exact bytes. The keys
  // are tried in this order: the built-in key, those of -S, those of the -K files (each file's
  // from its last to its first), and with -u or -U the keys remembered from earlier runs. A key
  // other than the built-in one that verifies is remembered. Both streams are read from their start.
  bool verify(io_stream &catalogue, io_stream &signature, const KeyOptions &options);

private:
  void take_remembered_keys(const KeyOptions &options);

  KeyFileFetch fetch_;
  std::string builtin_key_;
  bool remembered_taken_ = false;
  std::vector<SexpPtr> untrusted_keys_;
};
