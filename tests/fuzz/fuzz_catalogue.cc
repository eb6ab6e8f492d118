// fuzz-libraries: catalogue
// Arbitrary bytes through the catalogue reader into the package builder and the package database.
#include <cstddef>
#include <cstdint>

#include "catalogue/catalogue_reader.h"
#include "catalogue/ini_db_builder_package.h"
#include "catalogue/ini_parse_feedback.h"
#include "discarding_log.h"
#include "frame/log.h"
#include "io/io_stream_memory.h"
#include "packages/package_db.h"
#include "zelfile_memory.h"

namespace {

PackageDatabase &database() {
  static DiscardingLog log;
  static bool ready = (LogSingleton::SetInstance(log), zelfile_memory().clear(), true);
  (void)ready;
  return PackageDatabase::instance();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  PackageDatabase &db = database();
  {
    io_stream_memory stream;
    stream.write(data, size);
    stream.seek(0, IO_SEEK_SET);
    IniParseFeedback feedback;
    IniDBBuilderPackage builder(feedback, true);
    builder.site = "https://mirror.example/";
    CatalogueReport report;
    report.name = "fuzz";
    parse_catalogue(stream, builder, feedback, report);
    // The same bytes again, as a second mirror's catalogue: merging must hold up too.
    stream.seek(0, IO_SEEK_SET);
    builder.site = "https://other.example/";
    parse_catalogue(stream, builder, feedback, report);
  }
  db.packages.clear();
  db.source_packages.clear();
  db.category_index.clear();
  return 0;
}
