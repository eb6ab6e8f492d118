#include "catalogue/mirror_catalogue.h"

#include <memory>
#include <optional>

#include "catalogue/arch_dir.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/ini_db_builder_package.h"
#include "catalogue/ini_parse_feedback.h"
#include "catalogue/mirror_signature.h"
#include "catalogue/newest_catalogue_seen.h"
#include "frame/cancellation.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/progress.h"
#include "frame/package_target.h"
#include "io/compress.h"
#include "io/filename_escape.h"
#include "io/io_stream.h"
#include "io/io_stream_memory.h"
#include "io/replace_file.h"
#include "io/url_user_info.h"
#include "net/geturl.h"
#include "net/retrieval_display.h"
#include "transports/transfer_failure.h"

namespace {

// A catalogue file and, when verification is on, its signature as fetched, with why each that
// is missing could not be had.
struct Fetched {
  std::unique_ptr<io_stream> data;
  std::unique_ptr<io_stream> signature;
  std::string data_failure;
  std::string signature_failure;
};

Fetched fetch(const std::string &url, bool verify, const ConnectionSettings &connection, RetrievalDisplay &display) {
  Fetched fetched;
  fetched.data = get_url_to_membuf(url, kCatalogueLimit, connection, display);
  if (!fetched.data)
    fetched.data_failure = transfer_failure();
  if (verify) {
    fetched.signature = get_url_to_membuf(url + ".sig", kSignatureLimit, connection, display);
    if (!fetched.signature)
      fetched.signature_failure = transfer_failure();
  }
  return fetched;
}

// What the one box about a mirror says.
struct MirrorFailure {
  msg::Id number; // not got, or the signature failed to verify
  std::string file;
  std::string reason;
};

void report(const MirrorFailure &failure, const std::string &site) {
  note_with_reason(failure.reason, failure.number, failure.file.c_str(), url_for_log(site).c_str());
}

// The signature's failure for a catalogue that came; none when it is good or not checked.
std::optional<MirrorFailure> signature_failure(Fetched &fetched, const std::string &url,
                                               const SignatureSettings &signatures,
                                               const ConnectionSettings &connection, RetrievalDisplay &display) {
  if (!signatures.verify)
    return std::nullopt;
  const std::string signature = url_for_log(url + ".sig");
  if (!fetched.signature)
    return MirrorFailure{msg::cannot_get, signature, fetched.signature_failure};
  if (!verify_catalogue_signature(*fetched.data, *fetched.signature, signatures.keys, connection, display))
    return MirrorFailure{msg::signature_failed, signature, std::string()};
  return std::nullopt;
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
      Log(LogLevel::Plain) << "Warning: " << url_for_log(url) << " decompresses to more than "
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
    Log(LogLevel::Plain) << "Warning: Error code " << unpacked->error() << " occurred while uncompressing "
                         << url_for_log(url)
                         << " - possibly truncated or corrupt bzip2 file.  Retrying with uncompressed version."
                         << end_log;
    return nullptr;
  }
  text->seek(0, IO_SEEK_SET);
  return text;
}

// Parses one catalogue of site; on success saves its text below the site's directory.
int parse_mirror_catalogue(io_stream &text, const std::string &url, const std::string &site,
                           IniDBBuilderPackage &builder, IniParseFeedback &feedback, Progress &progress,
                           const PackageTarget &packages, NewestCatalogue &newest) {
  progress.set_action_text("Parsing...");
  progress.set_package_text(url_for_log(url));
  progress.set_file_text("");
  builder.site = site;
  CatalogueReport report;
  report.name = url_for_log(url);
  int counted = 0;
  if (parse_catalogue(text, builder, feedback, report) != 0 || report.error_count > 0) {
    feedback.error(report.error_text);
  } else {
    const std::string copy = "file://" + packages.local_dir + "/" + site_directory_name(site) + "/" +
                             arch_dir(packages.is_64bit) + "setup.ini";
    io_stream::mkpath_p(PATH_TO_FILE, copy, 0);
    text.seek(0, IO_SEEK_SET);
    if (int failed = replace_file_from(text, copy))
      Log(LogLevel::Plain) << "Could not save a copy of " << url_for_log(url) << " as " << copy << " (error " << failed << ")"
                           << end_log;
    counted = 1;
  }
  newest.take(builder.timestamp, builder.setup_version);
  return counted;
}

} // namespace

int load_mirror_catalogue(const std::string &site, IniDBBuilderPackage &builder, IniParseFeedback &feedback,
                          Progress &progress, const ConnectionSettings &connection, const PackageTarget &packages,
                          NewestCatalogue &newest, const SignatureSettings &signatures) {
  const bool verify = signatures.verify;
  // The plain catalogue is tried when the compressed one fails. A mirror gets one box at most:
  // the compressed catalogue's failure (shown at once, for the plain one may still serve), else
  // the plain one's. A missing compressed catalogue is no failure of its own.
  bool reported = false;
  RetrievalDisplay display(&progress);

  const std::string compressed = site + arch_dir(packages.is_64bit) + "setup.bz2";
  Fetched packed = fetch(compressed, verify, connection, display);
  // Cancelled: no box about what was not fetched.
  if (cancel_requested())
    return 0;
  if (packed.data) {
    if (const std::optional<MirrorFailure> failure = signature_failure(packed, compressed, signatures, connection, display)) {
      report(*failure, site);
      reported = true;
    } else if (std::unique_ptr<io_stream> text = decompressed(std::move(packed.data), compressed)) {
      return parse_mirror_catalogue(*text, compressed, site, builder, feedback, progress, packages, newest);
    }
  }

  const std::string plain = site + arch_dir(packages.is_64bit) + "setup.ini";
  Fetched text = fetch(plain, verify, connection, display);
  if (cancel_requested())
    return 0;
  const std::optional<MirrorFailure> failure =
      text.data ? signature_failure(text, plain, signatures, connection, display)
                : MirrorFailure{msg::cannot_get, "setup.ini", text.data_failure};
  if (failure) {
    if (!reported)
      report(*failure, site);
    return 0;
  }
  text.data->seek(0, IO_SEEK_SET);
  return parse_mirror_catalogue(*text.data, plain, site, builder, feedback, progress, packages, newest);
}
