#include "install/package_check.h"

#include <memory>
#include <vector>

#include "frame/exception.h"
#include "frame/log.h"
#include "frame/progress.h"
#include "io/io_stream.h"
#include "packages/file_digest.h"
#include "packages/package_source.h"

void verify_source_md5(const packagesource &file, Progress &progress) {
  if (!has_catalogue_digest(file) || !file.cached_path())
    return;
  const std::string path = file.cached_path();
  std::unique_ptr<io_stream> stream = io_stream::open(path, "rb", 0);
  if (!stream)
    throw Exception("verify_source_md5", "IO Error opening " + path, APPERR_IO_ERROR);
  const std::string names = catalogue_digest_names(file);
  Log(LogLevel::Detail) << "Checking " << names << " for " << path << end_log;
  progress.set_action_text("Checking " + names + " for " + std::string(file.base_name()));
  progress.set_bar_label("Progress:");
  progress.set_package_bar(0, 100);

  std::vector<FileDigest> digests;
  if (file.cached_copy_checked()) {
    digests = catalogue_digests(file);
    progress.set_package_bar(100, 100);
  } else {
    const bool read = digests_of_stream(*stream, file, digests, [&](int64_t position, int64_t size) {
      progress.set_package_bar(position, size);
    });
    if (!read)
      throw Exception("verify_source_md5", "IO Error reading " + path, APPERR_IO_ERROR);
  }
  stream.reset();
  const FileDigest *failed = nullptr;
  for (const FileDigest &digest : digests)
    if (!digest.matches()) {
      Log(LogLevel::Detail) << "INVALID PACKAGE: " << path << " - " << digest.name << " mismatch: Ini-file: "
                            << digest.expected << " != On-disk: " << digest.actual << end_log;
      if (!failed)
        failed = &digest;
    }
  if (failed)
    throw Exception("verify_source_md5", std::string(failed->name) + " failure for " + path, APPERR_CORRUPT_PACKAGE);
  for (const FileDigest &digest : digests)
    Log(LogLevel::Detail) << digest.name << " verified OK: " << path << " " << digest.actual << end_log;
}
