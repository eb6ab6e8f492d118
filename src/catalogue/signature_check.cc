#include "catalogue/signature_check.h"

#include <utility>

#include "catalogue/builtin_key.h"
#include "catalogue/openpgp_signature.h"
#include "frame/log.h"
#include "frame/settings_extra_keys.h"
#include "frame/text.h"
#include "io/io_stream.h"
#include "io/mount.h"
#include "io/url_user_info.h"
#include "packages/gcrypt_init.h"

namespace {

// An S-expression in any of libgcrypt's forms; nullptr, and the library's code, when it does not parse.
SexpPtr parse_sexp(const std::string &text, gcry_error_t &error) {
  gcry_sexp_t sexp = nullptr;
  error = gcry_sexp_new(&sexp, text.data(), text.size(), 1);
  return SexpPtr(error ? nullptr : sexp);
}

bool over_plain_connection(const std::string &url) {
  const std::string lower = ascii_lower(url);
  return lower.compare(0, 7, "http://") == 0 || lower.compare(0, 6, "ftp://") == 0;
}

} // namespace

void store_key(gcry_sexp_t key) { ExtraKeys::instance().add_key_unless_present(key_line(key)); }

CatalogueVerifier::CatalogueVerifier(KeyFileFetch fetch)
    : fetch_(std::move(fetch)), builtin_key_(builtin_key_text(), builtin_key_length()) {}

CatalogueVerifier::CatalogueVerifier(KeyFileFetch fetch, std::string builtin_key)
    : fetch_(std::move(fetch)), builtin_key_(std::move(builtin_key)) {}

// By default the remembered keys are written back but not used; with -u they are used and only
// the one that verifies is kept; with -U they are used and all kept.
void CatalogueVerifier::take_remembered_keys(const KeyOptions &options) {
  remembered_taken_ = true;
  ExtraKeys &extra = ExtraKeys::instance();
  extra.keep_only_for_root(get_root_dir());
  for (size_t n = 0; n < extra.num_keys(); ++n) {
    gcry_error_t error;
    if (SexpPtr key = parse_sexp(extra.key(n).value_or(""), error))
      untrusted_keys_.push_back(std::move(key));
  }
  extra.clear();
  if (options.keep_untrusted || !options.use_untrusted)
    for (const SexpPtr &key : untrusted_keys_)
      store_key(key.get());
}

bool CatalogueVerifier::verify(io_stream &catalogue, io_stream &signature, const KeyOptions &options) {
  initialise_gcrypt();
  gcry_error_t error;
  SexpPtr builtin = parse_sexp(builtin_key_, error);
  if (!builtin)
    signature_note(gcry_err_code(error), "while creating pubkey s-expr.");
  if (!remembered_taken_)
    take_remembered_keys(options);

  std::vector<SexpPtr> command_line_keys;
  for (const std::string &text : options.sexpr_keys) {
    SexpPtr key = parse_sexp(text, error);
    if (!key) {
      signature_note(gcry_err_code(error), "invalid command-line pubkey s-expr.");
      continue;
    }
    if (!usable_key_algorithm(key.get())) {
      Log(LogLevel::Plain) << "A key given with -S of algorithm \"" << key_algorithm(key.get())
                           << "\" refused: catalogue signatures are checked with DSA, RSA (2048 to 4096 bits) and"
                              " EdDSA (Ed25519) keys"
                           << end_log;
      continue;
    }
    if (options.keep_untrusted)
      store_key(key.get());
    command_line_keys.push_back(std::move(key));
  }
  for (const std::string &url : options.key_urls) {
    std::unique_ptr<io_stream> file = fetch_(url);
    if (!file)
      continue;
    std::vector<SexpPtr> keys = read_public_keys(*file);
    if (!keys.empty() && over_plain_connection(url))
      Log(LogLevel::Plain) << "Warning: the public key file " << url_for_log(url)
                           << " came over an unauthenticated connection; its keys are used, but anyone on the way"
                              " could have replaced them"
                           << end_log;
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
      if (options.keep_untrusted)
        store_key(key->get());
      command_line_keys.push_back(std::move(*key));
    }
  }

  SignatureContext context(catalogue);
  read_signature(signature, context);
  if (!context.parsed)
    return false;

  std::vector<gcry_sexp_t> keys;
  if (builtin)
    keys.push_back(builtin.get());
  const size_t first_other = keys.size();
  for (const SexpPtr &key : command_line_keys)
    keys.push_back(key.get());
  if (options.use_untrusted || options.keep_untrusted)
    for (const SexpPtr &key : untrusted_keys_)
      keys.push_back(key.get());
  const int found = first_verifying_key(context, keys);
  if (found < 0)
    return false;
  if (static_cast<size_t>(found) >= first_other)
    store_key(keys[static_cast<size_t>(found)]);
  return true;
}
