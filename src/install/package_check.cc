#include "install/package_check.h"

#include <memory>

#include "frame/exception.h"
#include "frame/log.h"
#include "frame/progress.h"
#include "io/io_stream.h"
#include "packages/file_digest.h"
#include "packages/package_source.h"

void verify_source_md5(const packagesource &file, Progress &progress) {
  if (file.md5.state() != MD5Sum::Set || !file.cached_path())
    return;
  const std::string path = file.cached_path();
  std::unique_ptr<io_stream> stream = io_stream::open(path, "rb", 0);
  if (!stream)
    throw Exception("verify_source_md5", "IO Error opening " + path, APPERR_IO_ERROR);
  Log(LogLevel::Detail) << "Checking MD5 for " << path << end_log;
  progress.set_action_text("Checking MD5 for " + std::string(file.base_name()));
  progress.set_bar_label("Progress:");
  progress.set_package_bar(0, 100);

  MD5Sum computed;
  const bool read = md5_of_stream(*stream, computed,
                                  [&](int64_t position, int64_t size) { progress.set_package_bar(position, size); });
  stream.reset();
  if (!read)
    throw Exception("verify_source_md5", "IO Error reading " + path, APPERR_IO_ERROR);
  if (computed != file.md5) {
    Log(LogLevel::Detail) << "INVALID PACKAGE: " << path << " - MD5 mismatch: Ini-file: " << file.md5.text()
                          << " != On-disk: " << computed.text() << end_log;
    throw Exception("verify_source_md5", "MD5 failure for " + path, APPERR_CORRUPT_PACKAGE);
  }
  Log(LogLevel::Detail) << "MD5 verified OK: " << path << " " << computed.text() << end_log;
}
