// fuzz-libraries: catalogue_signature
// Arbitrary bytes as an OpenPGP public-key file and a detached signature file: two octets give the
// key file's length, the key file follows, the rest is the signature of a fixed catalogue. The
// keys found check the signature; each key's remembered line must read back as the same line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/openpgp_signature.h"
#include "catalogue/signature_key_line.h"
#include "frame/log.h"
#include "io/io_stream_memory.h"
#include "quiet_signature_checks.h"

namespace {

const char kCatalogue[] = "release: zelvan\n@ bash\nversion: 5.2-1\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  quiet_signature_checks();
  if (size < 2)
    return 0;
  const size_t key_size = std::min<size_t>((size_t(data[0]) << 8) | data[1], size - 2);
  io_stream_memory key_file, signature, catalogue;
  key_file.write(data + 2, key_size);
  key_file.seek(0, IO_SEEK_SET);
  signature.write(data + 2 + key_size, size - 2 - key_size);
  signature.seek(0, IO_SEEK_SET);
  catalogue.write(kCatalogue, sizeof kCatalogue - 1);
  catalogue.seek(0, IO_SEEK_SET);

  std::vector<SexpPtr> keys = read_public_keys(key_file);
  std::vector<gcry_sexp_t> found;
  for (const SexpPtr &key : keys) {
    const std::string line = key_line(key.get());
    gcry_sexp_t again = nullptr;
    if (gcry_sexp_new(&again, line.data(), line.size(), 1) != 0)
      std::abort();
    SexpPtr owned(again);
    if (key_line(again) != line)
      std::abort();
    found.push_back(key.get());
  }
  SignatureContext context(catalogue);
  read_signature(signature, context);
  first_verifying_key(context, found);
  return 0;
}
