// fuzz-libraries: packages
// Version texts come from catalogues and the installed database. The input is two texts split at
// the first zero byte; their ordering must be antisymmetric, also as records (vendor version,
// then release), a text must equal itself, and the split at the last "-" must lose nothing. The
// texts are split as the records split them, without making records: a record's version is kept
// for the life of the process, which millions of inputs would fill.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "packages/version_compare.h"

namespace {

int compare_as_records(const std::string &a, const std::string &b) {
  const int vendor = compare_versions(vendor_part(a), vendor_part(b));
  return vendor != 0 ? vendor : compare_versions(release_part(a), release_part(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  size_t split = input.find('\0');
  std::string a = input.substr(0, split);
  std::string b = split == std::string::npos ? std::string() : input.substr(split + 1);

  if (compare_versions(a, b) != -compare_versions(b, a) || compare_versions(a, a) != 0)
    std::abort();
  if (compare_as_records(a, b) != -compare_as_records(b, a))
    std::abort();
  if (a.find('-') != std::string::npos && vendor_part(a) + "-" + release_part(a) != a)
    std::abort();
  return 0;
}
