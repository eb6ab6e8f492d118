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

class CacheFiles {
public:
  // Makes dir() an empty directory.
  CacheFiles() {
#ifdef _WIN32
    directory_ = std::filesystem::temp_directory_path() / "zelvan-package-cache";
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    local_dir_ = directory_.string();
#else
    memory().clear();
    local_dir_ = "/cache";
#endif
  }
  ~CacheFiles() {
#ifdef _WIN32
    std::filesystem::remove_all(directory_);
#else
    memory().clear();
#endif
  }

  // The local package directory the tests hand to what they test.
  const std::string &dir() const { return local_dir_; }

  // A file of size bytes at path below dir() ("/" separates the components).
  void put(const std::string &path, size_t size) {
#ifdef _WIN32
    std::filesystem::path native = directory_ / std::filesystem::u8path(path);
    std::filesystem::create_directories(native.parent_path());
    std::ofstream(native, std::ios::binary) << std::string(size, 'x');
#else
    memory().files[local_dir_ + "/" + path] = std::string(size, 'x');
#endif
  }
  // The directory itself answers to its URL with a final "/", as on disk.
  void make_directory_url_exist() {
#ifndef _WIN32
    memory().files[local_dir_ + "/"] = "";
#endif
  }
  std::string url(const std::string &path) const { return "file://" + local_dir_ + "/" + path; }

private:
#ifdef _WIN32
  std::filesystem::path directory_;
#else
  static MemoryProvider &memory() { return memory_provider("file://"); }
#endif
  std::string local_dir_;
};
