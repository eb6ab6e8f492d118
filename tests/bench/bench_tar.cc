// bench-libraries: io frame packages
// Reads a package-style archive (tar, possibly compressed) the way the install engine does:
// the decompressor the first bytes pick, the tar reader on top, every entry's data read in the
// pieces the stream copy uses. Prints the entry count, the data bytes and the MD5 digest of all
// entries' data one after the other, so that a reader that lost or changed bytes is caught.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

#include "io/archive_tar.h"
#include "io/compress.h"
#include "packages/md5sum.h"
#include "stdio_read_stream.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ARCHIVE\n", argv[0]);
    return 2;
  }
  auto file = std::make_unique<stdio_read_stream>(argv[1]);
  if (!file->opened()) {
    std::perror(argv[1]);
    return 1;
  }
  std::unique_ptr<io_stream> stream = std::move(file);
  if (std::unique_ptr<compress> decompressed = compress::decompress(stream))
    stream = std::move(decompressed);
  std::unique_ptr<archive_tar> tar = archive_tar::open_archive(stream);
  if (!tar) {
    std::fprintf(stderr, "%s: not a tar archive\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> buffer(16384);
  uint64_t entries = 0, bytes = 0;
  MD5Sum contents;
  if (contents.begin() != 0)
    return 1;
  archive_next next;
  while ((next = tar->next_entry()) == archive_next::entry) {
    ++entries;
    int64_t got;
    while ((got = tar->read_data(buffer.data(), buffer.size())) > 0) {
      bytes += static_cast<uint64_t>(got);
      contents.append(buffer.data(), static_cast<size_t>(got));
    }
    if (got < 0) {
      std::fprintf(stderr, "%s: read error in %s\n", argv[1], tar->entry().name.c_str());
      return 1;
    }
  }
  contents.finish();
  std::printf("entries %" PRIu64 " bytes %" PRIu64 " md5 %s\n", entries, bytes, contents.text().c_str());
  return next == archive_next::damaged ? 1 : 0;
}
