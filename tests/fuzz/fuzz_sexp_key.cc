// fuzz-libraries: catalogue scripted_transports
// Arbitrary text as a key given on the command line as an S-expression, checked against a fixed
// detached signature of a fixed catalogue; the seeds hold the key that made it in several forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue/signature_check.h"
#include "frame/log.h"
#include "frame/settings.h"
#include "frame/settings_extra_keys.h"
#include "frame/state.h"
#include "io/io_stream_memory.h"
#include "memory_provider.h"
#include "quiet_signature_checks.h"
#include "scripted_transports.h"

namespace {

const char kCatalogue[] = "release: zelvan\n@ bash\nversion: 5.2-1\n";

// The signature of kCatalogue in the seed corpus's key (the 1024-bit seed of fuzz_signature).
const unsigned char kSignature[] = {
0x88, 0x5d, 0x04, 0x00, 0x11, 0x08, 0x00, 0x1d, 0x16, 0x21, 0x04, 0x40,
0x2b, 0xe6, 0xea, 0x8d, 0x7e, 0x36, 0x20, 0x16, 0x87, 0x09, 0x8a, 0xb2,
0x9b, 0x68, 0xa8, 0x0d, 0xf4, 0x01, 0x15, 0x05, 0x02, 0x6b, 0x2a, 0x5d,
0xf0, 0x00, 0x0a, 0x09, 0x10, 0xb2, 0x9b, 0x68, 0xa8, 0x0d, 0xf4, 0x01,
0x15, 0xbd, 0xda, 0x00, 0x9f, 0x59, 0xf0, 0x31, 0xba, 0xe4, 0x40, 0x5a,
0x8f, 0x47, 0x7a, 0x48, 0x99, 0x07, 0xda, 0x49, 0xa6, 0xe3, 0x9d, 0x5f,
0x8e, 0x00, 0x9f, 0x44, 0xf9, 0x57, 0x62, 0x34, 0x42, 0x1c, 0x52, 0x15,
0x90, 0x8f, 0xa6, 0xba, 0xc6, 0x81, 0xa9, 0xfa, 0xb1, 0xdd, 0xae
};

void set_up() {
  quiet_signature_checks();
  static bool ready = [] {
    peers.clear(); // no key file is fetched; this links the native transports
    memory_provider("file://").files["/fuzz-run/setup.rc"] = "";
    static SettingsStore store("/fuzz-run");
    static ExtraKeys keys(store);
    return true;
  }();
  (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  set_up();
  io_stream_memory catalogue, signature;
  catalogue.write(kCatalogue, sizeof kCatalogue - 1);
  catalogue.seek(0, IO_SEEK_SET);
  signature.write(kSignature, sizeof kSignature);
  signature.seek(0, IO_SEEK_SET);
  KeyOptions options;
  options.sexpr_keys = {std::string(reinterpret_cast<const char *>(data), size)};
  options.keep_untrusted = size % 2; // the key is also remembered, in the settings' form
  CatalogueVerifier verifier;
  const bool verified = verifier.verify(catalogue, signature, nullptr, options);
  ExtraKeys &remembered = ExtraKeys::instance();
  if (verified && remembered.num_keys() == 0)
    std::abort();
  remembered.clear();
  return 0;
}
