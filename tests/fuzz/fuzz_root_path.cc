// fuzz-libraries: frame io
// A POSIX path as an archive member, a file list or a catalogue may give it, taken through the
// root-relative chain: normalised, resolved, mapped through the mount table (the root and its
// default mounts, which lie inside it) and converted to the long native form. Whatever comes out
// must lie inside the root: the root itself or a path below it, never beside or above it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/long_path.h"
#include "io/mount.h"
#include "io/posix_path.h"

namespace {

const MountTable &table() {
  static const MountTable made = [] {
    MountTable t;
    t.set_root("C:\\zelvan64");
    t.add_default_mounts();
    return t;
  }();
  return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path(reinterpret_cast<const char *>(data), size);
  const std::string native = table().to_native(resolve_posix_path(normalise_posix_path(path)));
  if (native.compare(0, 11, "C:\\zelvan64") != 0)
    std::abort();
  std::wstring long_form;
  if (make_long_path(native, native.size() + 7, long_form) != long_path_result::ok)
    return 0;
  const std::wstring root = L"\\\\?\\C:\\zelvan64";
  if (long_form.compare(0, root.size(), root) != 0 ||
      (long_form.size() > root.size() && long_form[root.size()] != L'\\'))
    std::abort();
  return 0;
}
