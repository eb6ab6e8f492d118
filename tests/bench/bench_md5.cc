// bench-libraries: io frame packages
// Checks a file the way the install engine checks a package file before installing it: the file
// is the package file's cached copy, reached by its "file://" URL through the stream layer and the
// program's own file stream, read in pieces of 16384 bytes into the digest the catalogue gives
// (MD5, SHA-256 or SHA-512, as hexadecimal digits) and compared with it. Prints the computed
// digest, "ok" or "mismatch", and the seconds from opening the file to the verdict. Only the
// Windows build has a file stream; the benchmark runs it under Wine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/log.h"
#include "io/disk_providers.h"
#include "io/io_stream.h"
#include "packages/file_digest.h"
#include "packages/package_source.h"

namespace {

// The catalogue's form of a digest; false unless text is twice size hexadecimal digits.
bool octets_from_text(const std::string &text, size_t size, std::string &octets) {
  if (text.size() != 2 * size)
    return false;
  octets.clear();
  for (size_t i = 0; i < size; ++i) {
    char pair[3] = {text[2 * i], text[2 * i + 1], 0};
    char *end;
    octets += static_cast<char>(std::strtoul(pair, &end, 16));
    if (end != pair + 2)
      return false;
  }
  return true;
}

// The catalogue's digest of the kind named (md5, sha256 or sha512) given to file.
bool give_digest(packagesource &file, const char *kind, const std::string &text) {
  std::string octets;
  if (std::strcmp(kind, "md5") == 0 && octets_from_text(text, MD5Sum::digest_size, octets)) {
    file.md5.set(reinterpret_cast<const unsigned char *>(octets.data()));
    return true;
  }
  if (std::strcmp(kind, "sha256") == 0 && octets_from_text(text, 32, octets)) {
    file.sha256 = octets;
    return true;
  }
  if (std::strcmp(kind, "sha512") == 0 && octets_from_text(text, 64, octets)) {
    file.sha512 = octets;
    return true;
  }
  return false;
}

} // namespace

int main(int argc, char **argv) {
  register_disk_providers();
  packagesource file;
  if (argc != 4 || !give_digest(file, argv[2], argv[3])) {
    std::fprintf(stderr, "usage: %s WINDOWS-PATH md5|sha256|sha512 DIGEST\n", argv[0]);
    return 2;
  }
  static LogFile log;
  LogSingleton::SetInstance(log);
  file.set_cached_path(std::string("file://") + argv[1]);

  auto start = std::chrono::steady_clock::now();
  std::unique_ptr<io_stream> stream = io_stream::open(file.cached_path(), "rb", 0);
  if (!stream) {
    std::fprintf(stderr, "IO Error opening %s\n", file.cached_path());
    return 1;
  }
  std::vector<FileDigest> digests;
  const bool read = digests_of_stream(*stream, file, digests);
  stream.reset();
  if (!read || digests.size() != 1) {
    std::fprintf(stderr, "IO Error reading %s\n", file.cached_path());
    return 1;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s %s %.4f\n", digests[0].actual.c_str(), digests[0].matches() ? "ok" : "mismatch", seconds);
  return 0;
}
