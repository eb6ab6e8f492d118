// What the fuzz targets of the signature check share: a log that keeps nothing, notes only logged
// (as in an unattended run), and libgcrypt ready. Safe to call on every input; runs once.
#pragma once

#include "discarding_log.h"
#include "frame/user_interface.h"
#include "packages/gcrypt_init.h"

inline void quiet_signature_checks() {
  static DiscardingLog log;
  static bool ready = [] {
    LogSingleton::SetInstance(log);
    set_unattended_mode(1);
    initialise_gcrypt();
    return true;
  }();
  (void)ready;
}
