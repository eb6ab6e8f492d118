// bench-libraries: io frame packages
// Checks a file the way the install engine checks a package file before installing it: the file
// is the package file's cached copy, reached by its "file://" URL through the stream layer and the
// program's own file stream, read in pieces of 16384 bytes into MD5Sum and compared with the
// catalogue's digest (given as 32 hexadecimal digits). Prints the computed digest, "ok" or
// "mismatch", and the seconds from opening the file to the verdict. Only the Windows build has a
// file stream; the benchmark runs it under Wine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/log.h"
#include "io/io_stream.h"
#include "packages/md5sum.h"
#include "packages/package_source.h"

namespace {

// The catalogue's form of a digest; false unless text is 32 hexadecimal digits.
bool digest_from_text(const std::string &text, unsigned char (&digest)[MD5Sum::digest_size]) {
  if (text.size() != 2 * MD5Sum::digest_size)
    return false;
  for (size_t i = 0; i < MD5Sum::digest_size; ++i) {
    char pair[3] = {text[2 * i], text[2 * i + 1], 0};
    char *end;
    digest[i] = static_cast<unsigned char>(std::strtoul(pair, &end, 16));
    if (end != pair + 2)
      return false;
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  unsigned char expected[MD5Sum::digest_size];
  if (argc != 3 || !digest_from_text(argv[2], expected)) {
    std::fprintf(stderr, "usage: %s WINDOWS-PATH MD5\n", argv[0]);
    return 2;
  }
  static LogFile log;
  LogSingleton::SetInstance(log);
  packagesource file;
  file.md5.set(expected);
  file.set_cached_path(std::string("file://") + argv[1]);

  auto start = std::chrono::steady_clock::now();
  std::unique_ptr<io_stream> stream = io_stream::open(file.cached_path(), "rb", 0);
  if (!stream) {
    std::fprintf(stderr, "IO Error opening %s\n", file.cached_path());
    return 1;
  }
  MD5Sum computed;
  if (computed.begin() != 0)
    return 1;
  unsigned char piece[16384];
  int64_t count;
  while ((count = stream->read(piece, sizeof piece)) > 0)
    computed.append(piece, static_cast<size_t>(count));
  stream.reset();
  if (count < 0) {
    std::fprintf(stderr, "IO Error reading %s\n", file.cached_path());
    return 1;
  }
  computed.finish();
  bool matches = computed == file.md5;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s %s %.4f\n", computed.text().c_str(), matches ? "ok" : "mismatch", seconds);
  return 0;
}
