#include "packages/package_cache.h"

#include "frame/exception.h"
#include "frame/log.h"
#include "io/filename.h"
#include "io/filename_escape.h"
#include "io/io_stream.h"
#include "packages/package_source.h"

namespace {

// A copy at url is taken when it exists and has the right size. One of the wrong size that the
// user put there is corrupt; one in a mirror's directory is the program's own (an interrupted or
// replaced download) and is fetched again.
bool take_copy(const std::string &url, packagesource &file, bool placed_by_user) {
  if (!io_stream::exists(url))
    return false;
  if (!validate_cached_file(url, file)) {
    if (!placed_by_user)
      return false;
    throw Exception("check_for_cached", "Package validation failure for " + url, APPERR_CORRUPT_PACKAGE);
  }
  file.set_cached_path(url);
  return true;
}

} // namespace

bool check_for_cached(packagesource &file, const std::string &local_dir) {
  if (file.cached_path())
    return true;
  // A record without a name (a version that came only from the installed database) has no file
  // to look for; the bare directory must not pass for it.
  if (!file.canonical_name() || !*file.canonical_name())
    return false;
  const std::string name = file.canonical_name();
  if (!is_safe_cache_name(name))
    return false;
  const std::string base = "file://" + local_dir + "/";
  if (take_copy(base + name, file, true))
    return true;
  for (const std::string &mirror : file.sites)
    if (take_copy(base + site_directory_name(mirror) + "/" + name, file, false))
      return true;
  return false;
}

bool validate_cached_file(const std::string &url, const packagesource &file) {
  size_t on_disk = size_of_url(url);
  if (static_cast<int64_t>(on_disk) == file.size)
    return true;
  Log(LogLevel::Detail) << "INVALID PACKAGE: " << url << " - Size mismatch: Ini-file: " << file.size
                        << " != On-disk: " << on_disk << end_log;
  return false;
}

bool is_safe_cache_name(const std::string &name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
    return false;
  size_t start = 0;
  for (;;) {
    const size_t end = name.find_first_of("/\\", start);
    if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
      return false;
    if (end == std::string::npos)
      return true;
    start = end + 1;
  }
}
