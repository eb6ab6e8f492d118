// The in-memory files that "zelfile://" URLs reach in the package tests. The prefix can be
// registered once per process, so every test of this program goes through this one provider.
#pragma once

#include "io/io_stream.h"
#include "memory_provider.h"

inline MemoryProvider &zelfile_memory() {
  static MemoryProvider provider;
  static bool registered = (io_stream::register_provider(provider, "zelfile://"), true);
  (void)registered;
  return provider;
}
