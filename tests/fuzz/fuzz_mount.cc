// fuzz-libraries: frame io
// Arbitrary text read as a mount file, in one piece and in small pieces; every line of it is also
// mapped as a POSIX path and converted to its long native form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/long_path.h"
#include "io/mount.h"

namespace {

MountTable read_table(const std::string &text, size_t piece) {
  MountTable table;
  table.set_root("C:\\zelvan64");
  for (size_t at = 0; at < text.size(); at += piece)
    table.add_mount_text(text.data() + at, std::min(piece, text.size() - at));
  table.finish_mount_text();
  table.add_default_mounts();
  return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  MountTable whole = read_table(text, text.size() + 1);
  MountTable pieces = read_table(text, 1 + size % 7);
  if (whole.entries().size() != pieces.entries().size() || whole.entries().size() > MountTable::kCapacity)
    std::abort();
  for (size_t i = 0; i < whole.entries().size(); ++i)
    if (whole.entries()[i].native != pieces.entries()[i].native || whole.entries()[i].posix != pieces.entries()[i].posix)
      std::abort();

  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string native = whole.to_native(text.substr(start, end - start));
    std::wstring long_form;
    // The callers' capacity of the length plus 7 always suffices.
    if (make_long_path(native, native.size() + 7, long_form) == long_path_result::too_long)
      std::abort();
    start = end + 1;
  }
  return 0;
}
