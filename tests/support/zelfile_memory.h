// The in-memory files that "zelfile://" URLs reach in tests, fuzz targets and benchmarks, keyed by
// POSIX path ("/etc/setup/installed.db"). A prefix can be registered once per process, so every
// user in a program goes through this one provider.
//
// The Windows test programs register the disk's provider under "zelfile://" at start. URLs go to
// the first provider, in the registry's order, whose prefix begins them; "zelfile:/" comes before
// "zelfile://" in that order and begins the same URLs, so registering under it puts these files in
// front of the disk's on both builds. Paths then arrive with one "/" more, which is dropped.
#pragma once

#include <memory>
#include <string>

#include "io/io_stream.h"
#include "memory_provider.h"

class ZelfileMemoryProvider : public MemoryProvider {
public:
  int exists(const std::string &path) const override { return MemoryProvider::exists(posix(path)); }
  int remove(const std::string &path) const override { return MemoryProvider::remove(posix(path)); }
  int mklink(const std::string &from, const std::string &to, io_stream_link_t type) const override {
    return MemoryProvider::mklink(posix(from), posix(to), type);
  }
  std::unique_ptr<io_stream> open(const std::string &path, const std::string &mode,
                                  mode_t permissions) const override {
    return MemoryProvider::open(posix(path), mode, permissions);
  }
  int move(const std::string &from, const std::string &to) const override {
    return MemoryProvider::move(posix(from), posix(to));
  }
  int mkdir_p(path_type_t kind, const std::string &path, mode_t permissions) const override {
    return MemoryProvider::mkdir_p(kind, posix(path), permissions);
  }

private:
  static std::string posix(const std::string &path) { return path.compare(0, 1, "/") == 0 ? path.substr(1) : path; }
};

inline MemoryProvider &zelfile_memory() {
  static ZelfileMemoryProvider provider;
  static bool registered = (io_stream::register_provider(provider, "zelfile:/"), true);
  (void)registered;
  return provider;
}
