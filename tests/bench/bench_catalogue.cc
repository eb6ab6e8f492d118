// bench-libraries: catalogue test_support
// Reads the catalogue file given into the process's package database, the way a catalogue load
// does: the file's bytes in a memory stream, parsed through the package builder. Prints the number
// of packages and bytes read.
#include <cstdio>
#include <fstream>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/ini_db_builder_package.h"
#include "catalogue/ini_parse_feedback.h"
#include "frame/log.h"
#include "io/io_stream_memory.h"
#include "packages/package_db.h"
#include "zelfile_memory.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s catalogue\n", argv[0]);
    return 2;
  }
  LogFile log;
  LogSingleton::SetInstance(log);
  // No installed database: the root is empty.
  zelfile_memory().clear();

  io_stream_memory stream;
  std::ifstream file(argv[1], std::ios::binary);
  std::vector<char> piece(1 << 20);
  while (file.read(piece.data(), piece.size()) || file.gcount() > 0)
    stream.write(piece.data(), static_cast<size_t>(file.gcount()));
  stream.seek(0, IO_SEEK_SET);

  IniParseFeedback feedback;
  IniDBBuilderPackage builder(feedback);
  builder.site = "https://mirror.example/";
  CatalogueReport report;
  report.name = argv[1];
  int result = parse_catalogue(stream, builder, feedback, report);
  if (result != 0 || report.error_count != 0) {
    std::fprintf(stderr, "%s\n", report.error_text.c_str());
    return 1;
  }
  std::printf("packages %zu bytes %zu\n", PackageDatabase::instance().packages.size(), stream.get_size());
  return 0;
}
