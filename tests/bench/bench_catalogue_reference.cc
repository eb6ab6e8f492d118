// bench-libraries: io
// The reference of the catalogue benchmark: reads the catalogue file given through the same
// stream, in pieces of 8192 bytes as the catalogue reader does, splits it into lines and each line
// into blank-separated fields with the C library, and counts the lines that start a package ("@"
// or "Package:"). Prints the packages and bytes seen, in the form the catalogue benchmark prints.
#include <cstdio>
#include <cstring>
#include <string>

#include "stdio_read_stream.h"

namespace {

struct Counts {
  size_t packages = 0;
  size_t fields = 0;
};

void split_line(char *line, Counts &counts) {
  char *rest = nullptr;
  char *first = strtok_r(line, " \t\r", &rest);
  if (!first)
    return;
  if (first[0] == '@' || std::strcmp(first, "Package:") == 0)
    ++counts.packages;
  for (++counts.fields; strtok_r(nullptr, " \t\r", &rest); ++counts.fields) {
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s catalogue\n", argv[0]);
    return 2;
  }
  stdio_read_stream stream(argv[1]);
  if (!stream.opened()) {
    std::perror(argv[1]);
    return 1;
  }
  Counts counts;
  size_t bytes = 0;
  std::string line;
  char piece[8192];
  for (int64_t got; (got = stream.read(piece, sizeof piece)) > 0;) {
    bytes += static_cast<size_t>(got);
    for (const char *at = piece, *end = piece + got; at < end;) {
      const char *newline = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
      line.append(at, newline ? newline : end);
      if (!newline)
        break;
      split_line(&line[0], counts);
      line.clear();
      at = newline + 1;
    }
  }
  split_line(&line[0], counts);
  std::printf("packages %zu bytes %zu fields %zu\n", counts.packages, bytes, counts.fields);
  return 0;
}
