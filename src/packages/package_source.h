// One file a version is installed from: where mirrors offer it, its size and digest from the
// catalogue, and where a checked copy lies in the local package directory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packages/md5sum.h"

class packagesource {
public:
  packagesource() = default;
  // Only empty records are ever copied (a version's first package file).
  packagesource(const packagesource &other);
  packagesource &operator=(const packagesource &other);
  virtual int installed_size() const { return installed_size_; }
  virtual void set_installed_size(int size) { installed_size_ = size; }
  // The path relative to a mirror's root, e.g. x86_64/release/foo/foo-1.0-1.tar.bz2; nullptr until set.
  virtual const char *canonical_name() const { return canonical_.get(); }
  // The file name without the extensions after the version: foo-1.0-1.
  virtual const char *base_name() const { return base_.get(); }
  // The canonical name after its last "/".
  virtual const char *file_name() const { return filename_.get(); }
  // The "file://" URL of a local copy that passed the size check; nullptr when none is known.
  virtual const char *cached_path() const { return cached_.empty() ? nullptr : cached_.c_str(); }
  // Derives the base and file names; forgets the cached copy.
  virtual void set_canonical_name(const char *name);
  virtual void set_cached_path(const std::string &path) { cached_ = path; }
  virtual ~packagesource() = default;

  // As the catalogue gives it; 0 when not given.
  int64_t size = 0;
  MD5Sum md5;
  // One entry per catalogue that declared the file, in the order read.
  std::vector<std::string> sites;

private:
  std::unique_ptr<char[]> canonical_;
  std::unique_ptr<char[]> base_;
  std::unique_ptr<char[]> filename_;
  std::string cached_;
  int installed_size_ = 0;
};
