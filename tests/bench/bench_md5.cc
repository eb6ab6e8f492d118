// bench-libraries: packages
// Prints the MD5 digest of a file computed through MD5Sum, reading it the way the install engine
// checks a package file: in pieces, each appended to the running digest.
#include <cstdio>
#include <vector>

#include "packages/md5sum.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::FILE *file = std::fopen(argv[1], "rb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<unsigned char> buffer(1 << 16);
  MD5Sum sum;
  if (sum.begin() != 0)
    return 1;
  size_t count;
  while ((count = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
    sum.append(buffer.data(), count);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed)
    return 1;
  sum.finish();
  std::printf("%s  %s\n", sum.text().c_str(), argv[1]);
  return 0;
}
