// fuzz-libraries: io frame
// Arbitrary bytes, decompressed when they look compressed, read as a tar archive and every entry
// extracted under "zelfile://" into memory. Whatever extraction accepts, other than a directory,
// must resolve the way the root-relative provider resolves names to a path strictly below the
// root, and so must a hard link's target: nothing may be written over the root itself. The
// archive's time and mode are those of the stream it was read from, and a look at a file's first
// bytes does not take them: the file extracted begins with them.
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

// The stream's time stamp, which the archive must report through any decompressor.
const time_t kStreamTime = 1700000000;

// Up to 64 bytes of the current entry's data, looked at without reading them; empty when the look
// fails or the entry has none.
std::string first_bytes(archive_tar &tar) {
  std::unique_ptr<io_stream> entry = tar.extract_file();
  char head[64];
  const int64_t got = entry ? entry->peek(head, sizeof head) : -1;
  return got > 0 ? std::string(head, static_cast<size_t>(got)) : std::string();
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
  memory->set_mtime(kStreamTime);
  std::unique_ptr<io_stream> parent = std::move(memory);
  if (std::unique_ptr<compress> decompressed = compress::decompress(parent))
    parent = std::move(decompressed);
  std::unique_ptr<archive_tar> tar = archive_tar::open_archive(parent);
  if (!tar)
    return 0;
  if (tar->get_mtime() != kStreamTime || tar->get_permissions() != 0)
    std::abort();
  for (std::string name = tar->next_file_name(); !name.empty(); name = tar->next_file_name()) {
    const archive_file_t type = tar->next_file_type();
    const std::string target = tar->link_target();
    const std::string head = type == ARCHIVE_FILE_REGULAR ? first_bytes(*tar) : std::string();
    const int result = archive::extract_current(*tar, "zelfile://", "/");
    if (result == archive::kExtracted && type != ARCHIVE_FILE_DIRECTORY &&
        (!strictly_below_root(name) || (type == ARCHIVE_FILE_HARDLINK && !strictly_below_root(target))))
      std::abort();
    const std::string *written = result == archive::kExtracted && !head.empty() ? extracted(name) : nullptr;
    if (written && written->compare(0, head.size(), head) != 0)
      std::abort();
    if (result == archive::kTargetBusy)
      tar->skip_file();
  }
  return 0;
}
