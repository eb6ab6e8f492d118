// In-memory files behind "file://" URLs for the native package tests, where no disk provider is
// registered. One provider for the whole test program: a prefix can be registered only once.
#pragma once

#include "io/io_stream.h"
#include "memory_provider.h"

inline MemoryProvider &file_memory() {
  static MemoryProvider provider;
  static bool registered = (io_stream::register_provider(provider, "file://"), true);
  (void)registered;
  return provider;
}
