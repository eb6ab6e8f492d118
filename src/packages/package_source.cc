#include "packages/package_source.h"

#include <cstring>

namespace {

// The length of the file name up to the first "." at or after its last "-" (its first "." when
// it has no "-"); all of it when there is no such ".".
size_t base_size_of(std::string_view file_name) {
  size_t dash = file_name.rfind('-');
  size_t dot = file_name.find('.', dash == std::string_view::npos ? 0 : dash);
  return dot == std::string_view::npos ? file_name.size() : dot;
}

} // namespace

packagesource::packagesource(const packagesource &other) { *this = other; }

packagesource &packagesource::operator=(const packagesource &other) {
  if (this == &other)
    return *this;
  size = other.size;
  md5 = other.md5;
  sha256 = other.sha256;
  sha512 = other.sha512;
  sites = other.sites;
  names_.reset();
  file_name_at_ = base_size_ = 0;
  if (other.names_)
    set_canonical_name(other.names_.get());
  packagesource::set_cached_path(other.cached_ ? other.cached_.get() : "");
  installed_size_ = other.installed_size_;
  return *this;
}

void packagesource::set_canonical_name(const char *name) {
  std::string_view names = name;
  // Only "/" separates directories here; a backslash is part of the name.
  size_t slash = names.rfind('/');
  size_t file_name_at = slash == std::string_view::npos ? 0 : slash + 1;
  names_.reset(new char[names.size() + 1]);
  std::memcpy(names_.get(), name, names.size() + 1);
  file_name_at_ = static_cast<uint32_t>(file_name_at);
  base_size_ = static_cast<uint32_t>(base_size_of(names.substr(file_name_at)));
  cached_.reset();
  cached_checked_ = false;
}

void packagesource::set_cached_path(const std::string &path) {
  cached_.reset();
  cached_checked_ = false;
  if (path.empty())
    return;
  cached_.reset(new char[path.size() + 1]);
  std::memcpy(cached_.get(), path.c_str(), path.size() + 1);
}
