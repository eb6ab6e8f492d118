// fuzz-libraries: packages
// Version texts come from catalogues and the installed database. The input is two texts split at
// the first zero byte; their ordering must be antisymmetric, and a text must equal itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "packages/version_compare.h"
#include "packages/zelpackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  size_t split = input.find('\0');
  std::string a = input.substr(0, split);
  std::string b = split == std::string::npos ? std::string() : input.substr(split + 1);

  if (compare_versions(a, b) != -compare_versions(b, a) || compare_versions(a, a) != 0)
    std::abort();

  VersionHandle x(new zelpackage("x", package_binary)), y(new zelpackage("x", package_binary));
  x->set_canonical_version(a);
  y->set_canonical_version(b);
  if (compare_version_records(x, y) != -compare_version_records(y, x))
    std::abort();
  // The split at the last "-" loses nothing.
  if (a.find('-') != std::string::npos && x->vendor_version() + "-" + x->package_release() != a)
    std::abort();
  return 0;
}
