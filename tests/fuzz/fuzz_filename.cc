// fuzz-libraries: io frame
// Arbitrary names through the package file name parser, the base name and URL escaping: the
// parts found must come from the name, and an escaped URL must unescape to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/filename.h"
#include "io/filename_escape.h"

namespace {

bool ends_with(const std::string &text, const std::string &suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void check(bool holds) {
  if (!holds)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string name(reinterpret_cast<const char *>(data), size);

  PackageFileName parsed;
  if (parse_package_file_name(name, parsed)) {
    check(parsed.extension.compare(0, 4, ".tar") == 0 && ends_with(name, parsed.extension));
    check(parsed.kind.empty() || parsed.kind == "-src" || parsed.kind == "-patch");
    check(name.find(parsed.package) != std::string::npos);
    check(parsed.version == "0.0" || name.find(parsed.version) != std::string::npos);
  }

  check(ends_with(name, base_name(name)));

  if (name.find('\0') == std::string::npos) {
    const std::string escaped = url_escape(name, 1);
    check(escaped.find_first_of("/:;") == std::string::npos);
    check(url_unescape(escaped) == name);
  }
  return 0;
}
