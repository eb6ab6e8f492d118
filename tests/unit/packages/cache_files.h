// The local package directory of the package tests. The native build's tests register no disk
// provider, so its "file://" URLs reach in-memory files there; on Windows it is a scratch directory
// reached through the disk's provider, which the test programs' main registers.
#pragma once

#include <string>

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#else
#include "memory_provider.h"
#endif

#include "frame/state.h"

class CacheFiles {
public:
  // Makes local_dir an empty directory.
  CacheFiles() : saved_local_dir_(local_dir) {
#ifdef _WIN32
    directory_ = std::filesystem::temp_directory_path() / "zelvan-package-cache";
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    local_dir = directory_.string();
#else
    memory().clear();
    local_dir = "/cache";
#endif
  }
  ~CacheFiles() {
#ifdef _WIN32
    std::filesystem::remove_all(directory_);
#else
    memory().clear();
#endif
    local_dir = saved_local_dir_;
  }

  // A file of size bytes at path below local_dir ("/" separates the components).
  void put(const std::string &path, size_t size) {
#ifdef _WIN32
    std::filesystem::path native = directory_ / std::filesystem::u8path(path);
    std::filesystem::create_directories(native.parent_path());
    std::ofstream(native, std::ios::binary) << std::string(size, 'x');
#else
    memory().files[local_dir + "/" + path] = std::string(size, 'x');
#endif
  }
  // The directory itself answers to its URL with a final "/", as on disk.
  void make_directory_url_exist() {
#ifndef _WIN32
    memory().files[local_dir + "/"] = "";
#endif
  }
  static std::string url(const std::string &path) { return "file://" + local_dir + "/" + path; }

private:
#ifdef _WIN32
  std::filesystem::path directory_;
#else
  static MemoryProvider &memory() { return memory_provider("file://"); }
#endif
  std::string saved_local_dir_;
};
