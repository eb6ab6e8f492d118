// fuzz-libraries: io frame
// Arbitrary bytes, decompressed when they look compressed, read as a tar archive and every entry
// extracted under "zelfile://" into memory. Whatever extraction accepts, other than a directory,
// must resolve the way the root-relative provider resolves names to a path strictly below the
// root, and so must a hard link's target: nothing may be written over the root itself. A file
// extracted holds exactly as many bytes as its entry's header gives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "io/archive_tar.h"
#include "io/compress.h"
#include "io/io_stream_memory.h"
#include "io/posix_path.h"
#include "memory_provider.h"
#include "test_log.h"

namespace {

MemoryProvider &root() { return memory_provider("zelfile://"); }

// The destination is "zelfile://" + "/" + name; the provider receives "/" + name.
bool strictly_below_root(const std::string &name) {
  const std::string resolved = resolve_posix_path("/" + name);
  return resolved != "/" && resolved.back() != '/';
}

// What extraction wrote for name, when the provider holds it under the name it was given.
const std::string *extracted(const std::string &name) {
  auto found = root().files.find("/" + name);
  return found == root().files.end() ? nullptr : &found->second;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The log echoes every line and the reader warns on standard error; neither helps here.
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fresh_test_log();
  root().clear();
  auto memory = std::make_unique<io_stream_memory>();
  memory->write(data, size);
  memory->seek(0, IO_SEEK_SET);
  std::unique_ptr<io_stream> parent = std::move(memory);
  if (std::unique_ptr<compress> decompressed = compress::decompress(parent))
    parent = std::move(decompressed);
  std::unique_ptr<archive_tar> tar = archive_tar::open_archive(parent);
  if (!tar)
    return 0;
  while (tar->next_entry() == archive_next::entry) {
    const archive_entry &entry = tar->entry();
    const int result = archive::extract_current(*tar, "zelfile://", "/");
    if (result == archive::kExtracted && entry.type != ARCHIVE_FILE_DIRECTORY &&
        (!strictly_below_root(entry.name) ||
         (entry.type == ARCHIVE_FILE_HARDLINK && !strictly_below_root(entry.link_target))))
      std::abort();
    const std::string *written =
        result == archive::kExtracted && entry.type == ARCHIVE_FILE_REGULAR ? extracted(entry.name) : nullptr;
    if (written && written->size() != entry.size)
      std::abort();
  }
  return 0;
}
