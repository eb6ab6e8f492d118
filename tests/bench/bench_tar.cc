// bench-libraries: io frame packages
// Reads a package-style archive (tar, possibly compressed) the way the install engine does:
// the decompressor the first bytes pick, the tar reader on top, every entry's data read in the
// pieces the stream copy uses. Prints the entry count, the data bytes and the MD5 digest of all
// entries' data one after the other, so that a reader that lost or changed bytes is caught.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

#include "io/archive_tar.h"
#include "io/compress.h"
#include "packages/md5sum.h"

namespace {

// Only what reading needs, over a C library file.
class stdio_stream : public io_stream {
public:
  explicit stdio_stream(std::FILE *file) : file_(file) {}
  ~stdio_stream() override { std::fclose(file_); }
  int set_mtime(time_t) override { return 1; }
  time_t get_mtime() override { return 0; }
  mode_t get_permissions() override { return 0; }
  size_t get_size() override { return 0; }
  int64_t read(void *buffer, size_t length) override {
    size_t got = std::fread(buffer, 1, length, file_);
    return got == 0 && std::ferror(file_) ? -1 : static_cast<int64_t>(got);
  }
  int64_t write(const void *, size_t) override { return -1; }
  int64_t peek(void *buffer, size_t length) override {
    long at = std::ftell(file_);
    int64_t got = read(buffer, length);
    std::fseek(file_, at, SEEK_SET);
    return got;
  }
  int64_t tell() override { return std::ftell(file_); }
  int seek(int64_t offset, io_stream_seek_t whence) override {
    return std::fseek(file_, static_cast<long>(offset),
                      whence == IO_SEEK_SET   ? SEEK_SET
                      : whence == IO_SEEK_CUR ? SEEK_CUR
                                              : SEEK_END);
  }
  int error() override { return std::ferror(file_) ? EIO : 0; }

private:
  std::FILE *file_;
};

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ARCHIVE\n", argv[0]);
    return 2;
  }
  std::FILE *file = std::fopen(argv[1], "rb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  std::unique_ptr<io_stream> stream = std::make_unique<stdio_stream>(file);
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
  for (std::string name = tar->next_file_name(); !name.empty(); name = tar->next_file_name()) {
    ++entries;
    std::unique_ptr<io_stream> entry = tar->extract_file();
    int64_t got;
    while ((got = entry->read(buffer.data(), buffer.size())) > 0) {
      bytes += static_cast<uint64_t>(got);
      contents.append(buffer.data(), static_cast<size_t>(got));
    }
    if (got < 0) {
      std::fprintf(stderr, "%s: read error in %s\n", argv[1], name.c_str());
      return 1;
    }
    tar->skip_file();
  }
  contents.finish();
  std::printf("entries %" PRIu64 " bytes %" PRIu64 " md5 %s\n", entries, bytes, contents.text().c_str());
  return tar->error() ? 1 : 0;
}
