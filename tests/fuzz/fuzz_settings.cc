// fuzz-libraries: frame io
// Arbitrary text read as a settings file; what the store would write back must read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/settings_format.h"

namespace {

bool same(const std::vector<SettingsEntry> &a, const std::vector<SettingsEntry> &b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].value != b[i].value)
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<SettingsEntry> entries = parse_settings(std::string(reinterpret_cast<const char *>(data), size));
  for (const SettingsEntry &entry : entries)
    if (entry.name.empty())
      std::abort();
  if (!same(parse_settings(format_settings(entries)), entries))
    std::abort();
  return 0;
}
