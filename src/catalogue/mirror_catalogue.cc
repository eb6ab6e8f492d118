#include "catalogue/mirror_catalogue.h"

#include <memory>

#include "catalogue/arch_dir.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/ini_db_builder_package.h"
#include "catalogue/ini_parse_feedback.h"
#include "catalogue/newest_catalogue.h"
#include "catalogue/signature_check.h"
#include "frame/cancellation.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/program_options.h"
#include "frame/progress.h"
#include "frame/state.h"
#include "io/compress.h"
#include "io/filename_escape.h"
#include "io/io_stream.h"
#include "io/io_stream_memory.h"
#include "io/replace_file.h"
#include "net/geturl.h"

namespace {

// A catalogue file and, when verification is on, its signature as fetched.
struct Fetched {
  std::unique_ptr<io_stream> data;
  std::unique_ptr<io_stream> signature;
};

Fetched fetch(const std::string &url, bool verify, HWND owner) {
  Fetched fetched;
  fetched.data = get_url_to_membuf(url, owner, kCatalogueLimit);
  if (verify)
    fetched.signature = get_url_to_membuf(url + ".sig", owner, kSignatureLimit);
  return fetched;
}

// The decompressed text of a compressed catalogue; nullptr (after a warning line when it was
// damaged) when it is in no known format, does not decompress completely or is too large.
std::unique_ptr<io_stream> decompressed(std::unique_ptr<io_stream> data, const std::string &url) {
  data->seek(0, IO_SEEK_SET);
  std::unique_ptr<compress> unpacked = compress::decompress(data);
  if (!unpacked)
    return nullptr;
  std::unique_ptr<io_stream> text(new io_stream_memory());
  std::unique_ptr<char[]> buffer(new char[65536]);
  size_t total = 0;
  int64_t got;
  bool written = true;
  while ((got = unpacked->read(buffer.get(), 65536)) > 0) {
    total += static_cast<size_t>(got);
    if (total > kDecompressedCatalogueLimit) {
      Log(LogLevel::Plain) << "Warning: " << url << " decompresses to more than "
                           << (kDecompressedCatalogueLimit >> 20) << " MiB; refusing it and retrying with the "
                           << "uncompressed version." << end_log;
      return nullptr;
    }
    if (text->write(buffer.get(), static_cast<size_t>(got)) != got) {
      written = false;
      break;
    }
  }
  if (got < 0 || !written || unpacked->error()) {
    Log(LogLevel::Plain) << "Warning: Error code " << unpacked->error() << " occurred while uncompressing " << url
                         << " - possibly truncated or corrupt bzip2 file.  Retrying with uncompressed version."
                         << end_log;
    return nullptr;
  }
  text->seek(0, IO_SEEK_SET);
  return text;
}

// Parses one catalogue of site; on success saves its text below the site's directory.
int parse_mirror_catalogue(io_stream &text, const std::string &url, const std::string &site,
                           IniDBBuilderPackage &builder, IniParseFeedback &feedback, Progress &progress) {
  progress.set_action_text("Parsing...");
  progress.set_package_text(url);
  progress.set_file_text("");
  builder.site = site;
  CatalogueReport report;
  report.name = url;
  int counted = 0;
  if (parse_catalogue(text, builder, feedback, report) != 0 || report.error_count > 0) {
    feedback.error(report.error_text);
  } else {
    const std::string copy = "file://" + local_dir + "/" + url_escape(site, 1) + "/" + arch_dir() + "setup.ini";
    io_stream::mkpath_p(PATH_TO_FILE, copy, 0);
    text.seek(0, IO_SEEK_SET);
    if (int failed = replace_file_from(text, copy))
      Log(LogLevel::Plain) << "Could not save a copy of " << url << " as " << copy << " (error " << failed << ")"
                           << end_log;
    counted = 1;
  }
  if (builder.timestamp > newest_timestamp) {
    newest_timestamp = builder.timestamp;
    newest_setup_version = builder.setup_version;
  }
  return counted;
}

} // namespace

int load_mirror_catalogue(const std::string &site, IniDBBuilderPackage &builder, IniParseFeedback &feedback,
                          Progress &progress, HWND owner) {
  const bool verify = !NoVerifyOption;
  bool reported = false;

  const std::string compressed = site + arch_dir() + "setup.bz2";
  Fetched packed = fetch(compressed, verify, owner);
  // Cancelled: no box about what was not fetched.
  if (cancel_requested())
    return 0;
  if (packed.data && verify && !packed.signature) {
    note(owner, 104, (compressed + ".sig").c_str(), site.c_str());
    reported = true;
  } else if (packed.data && verify && !verify_catalogue_signature(*packed.data, *packed.signature, owner)) {
    note(owner, 131, (compressed + ".sig").c_str(), site.c_str());
    reported = true;
  } else if (packed.data) {
    if (std::unique_ptr<io_stream> text = decompressed(std::move(packed.data), compressed))
      return parse_mirror_catalogue(*text, compressed, site, builder, feedback, progress);
  }

  const std::string plain = site + arch_dir() + "setup.ini";
  Fetched text = fetch(plain, verify, owner);
  if (cancel_requested())
    return 0;
  if (!text.data) {
    if (!reported)
      note(owner, 104, "setup.ini", site.c_str());
    return 0;
  }
  if (verify && !text.signature) {
    note(owner, 104, (plain + ".sig").c_str(), site.c_str());
    return 0;
  }
  if (verify && !verify_catalogue_signature(*text.data, *text.signature, owner)) {
    note(owner, 131, (plain + ".sig").c_str(), site.c_str());
    return 0;
  }
  text.data->seek(0, IO_SEEK_SET);
  return parse_mirror_catalogue(*text.data, plain, site, builder, feedback, progress);
}
