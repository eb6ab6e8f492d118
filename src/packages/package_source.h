// One file a version is installed from: where mirrors offer it, its size and digest from the
// catalogue, and where a checked copy lies in the local package directory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "packages/md5sum.h"
#include "packages/site_list.h"

class packagesource {
public:
  packagesource() = default;
  // Only empty records are ever copied (a version's first package file).
  packagesource(const packagesource &other);
  packagesource &operator=(const packagesource &other);
  virtual int installed_size() const { return installed_size_; }
  virtual void set_installed_size(int size) { installed_size_ = size; }
  // The path relative to a mirror's root, e.g. x86_64/release/foo/foo-1.0-1.tar.bz2; nullptr until set.
  virtual const char *canonical_name() const { return names_.get(); }
  // The file name without the extensions after the version: foo-1.0-1. A prefix of the file name,
  // so it is not ended by a zero; no text at all (a null data pointer) until a name is set.
  virtual std::string_view base_name() const {
    return names_ ? std::string_view(names_.get() + file_name_at_, base_size_) : std::string_view();
  }
  // The canonical name after its last "/".
  virtual const char *file_name() const { return names_ ? names_.get() + file_name_at_ : nullptr; }
  // The "file://" URL of a local copy that passed the size check; nullptr when none is known.
  virtual const char *cached_path() const { return cached_.get(); }
  // Finds where the file name and the base name lie in it; forgets the cached copy.
  virtual void set_canonical_name(const char *name);
  // An empty path forgets the cached copy.
  virtual void set_cached_path(const std::string &path);
  // Whether the cached copy was read whole in this run and matched every digest the catalogue
  // gives (the download's check of what it fetched): the install need not read it again. A new
  // cached path is unchecked.
  bool cached_copy_checked() const { return cached_checked_; }
  void set_cached_copy_checked() { cached_checked_ = cached_ != nullptr; }
  virtual ~packagesource() = default;

  // As the catalogue gives it; 0 when not given.
  int64_t size = 0;
  MD5Sum md5;
  // The catalogue's SHA-256 and SHA-512 digests of the file (32 and 64 octets); empty when it gave none.
  std::string sha256, sha512;
  // One entry per catalogue that declared the file, in the order read.
  SiteList sites;

private:
  // The canonical name, ended by a zero; the file name is its tail and the base name a prefix of
  // that, so neither takes room of its own.
  std::unique_ptr<char[]> names_;
  uint32_t file_name_at_ = 0;
  uint32_t base_size_ = 0;
  // Ended by a zero; nullptr when no copy is known, which is the case of most files.
  std::unique_ptr<char[]> cached_;
  int installed_size_ = 0;
  bool cached_checked_ = false;
};
