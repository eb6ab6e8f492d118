// bench-libraries: catalogue test_support
// Reads the catalogue file given into the process's package database through the package builder,
// the way a catalogue load does. "file": in pieces from the file, as a catalogue found in the
// local package directory is read. "memory": the whole file first copied into a memory stream, as
// a mirror's catalogue arrives. Prints the number of packages and bytes read and the seconds the
// parse took.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/ini_db_builder_package.h"
#include "catalogue/ini_parse_feedback.h"
#include "frame/log.h"
#include "io/io_stream_memory.h"
#include "packages/package_db.h"
#include "stdio_read_stream.h"
#include "zelfile_memory.h"

namespace {

std::unique_ptr<io_stream> downloaded(const char *path) {
  std::unique_ptr<io_stream_memory> stream(new io_stream_memory);
  std::ifstream file(path, std::ios::binary);
  std::vector<char> piece(1 << 16);
  while (file.read(piece.data(), piece.size()) || file.gcount() > 0)
    stream->write(piece.data(), static_cast<size_t>(file.gcount()));
  stream->seek(0, IO_SEEK_SET);
  return stream;
}

} // namespace

int main(int argc, char **argv) {
  bool from_memory = argc == 3 && std::strcmp(argv[1], "memory") == 0;
  if (argc != 3 || (!from_memory && std::strcmp(argv[1], "file") != 0)) {
    std::fprintf(stderr, "usage: %s file|memory catalogue\n", argv[0]);
    return 2;
  }
  LogFile log;
  LogSingleton::SetInstance(log);
  // No installed database: the root is empty.
  zelfile_memory().clear();

  std::unique_ptr<io_stream> stream;
  if (from_memory) {
    stream = downloaded(argv[2]);
  } else {
    std::unique_ptr<stdio_read_stream> file(new stdio_read_stream(argv[2]));
    if (!file->opened()) {
      std::perror(argv[2]);
      return 1;
    }
    stream = std::move(file);
  }

  IniParseFeedback feedback;
  IniDBBuilderPackage builder(feedback, true);
  builder.site = "https://mirror.example/";
  CatalogueReport report;
  report.name = argv[2];
  auto start = std::chrono::steady_clock::now();
  int result = parse_catalogue(*stream, builder, feedback, report);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (result != 0 || report.error_count != 0) {
    std::fprintf(stderr, "%s\n", report.error_text.c_str());
    return 1;
  }
  std::printf("packages %zu bytes %zu seconds %.6f\n", PackageDatabase::instance().packages.size(), stream->get_size(),
              took.count());
  return 0;
}
