#include "packages/gcrypt_init.h"

#include <mutex>

#include <gcrypt.h>

void initialise_gcrypt() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The version check is what initialises the library; no minimum version is required.
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  });
}
