#include "packages/package_source.h"

#include "frame/text.h"

namespace {

// The file name up to the first "." at or after its last "-" (its first "." when it has no "-");
// all of it when there is no such ".".
std::string base_of(const std::string &file_name) {
  size_t dash = file_name.rfind('-');
  size_t dot = file_name.find('.', dash == std::string::npos ? 0 : dash);
  return file_name.substr(0, dot);
}

} // namespace

packagesource::packagesource(const packagesource &other) { *this = other; }

packagesource &packagesource::operator=(const packagesource &other) {
  if (this == &other)
    return *this;
  size = other.size;
  md5 = other.md5;
  sites = other.sites;
  canonical_.reset();
  base_.reset();
  filename_.reset();
  if (other.canonical_)
    set_canonical_name(other.canonical_.get());
  cached_ = other.cached_;
  installed_size_ = other.installed_size_;
  return *this;
}

void packagesource::set_canonical_name(const char *name) {
  std::string canonical = name;
  // Only "/" separates directories here; a backslash is part of the name.
  size_t slash = canonical.rfind('/');
  std::string file_name = slash == std::string::npos ? canonical : canonical.substr(slash + 1);
  canonical_.reset(new_cstring(canonical));
  filename_.reset(new_cstring(file_name));
  base_.reset(new_cstring(base_of(file_name)));
  cached_.clear();
}
