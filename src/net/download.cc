#include "net/download.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "frame/cancellation.h"
#include "frame/exception.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/page_numbers.h"
#include "frame/progress.h"
#include "frame/user_interface.h"
#include "io/filename.h"
#include "io/filename_escape.h"
#include "io/io_stream.h"
#include "net/geturl.h"
#include "net/parallel_downloads.h"
#include "net/retrieval_display.h"
#include "transports/unreachable_hosts.h"
#include "packages/file_digest.h"
#include "packages/install_source.h"
#include "packages/package_cache.h"
#include "packages/package_db.h"
#include "packages/package_source.h"
#include "packages/package_version.h"

namespace {

// The versions of an entry whose files this run needs: the desired version and its source
// package, each when picked.
template <typename Visit> void for_each_picked_file(PackageEntry &entry, Visit visit) {
  const VersionHandle &desired = entry.desired_version;
  if (desired && desired->picked)
    for (packagesource &file : desired->package_files)
      visit(file);
  VersionHandle source = desired ? desired->source_package() : VersionHandle();
  if (source && source->picked)
    for (packagesource &file : source->package_files)
      visit(file);
}

// The fetched copy is the catalogue's file: its size, and every digest the catalogue gives.
bool fetched_copy_is_right(const std::string &tmp, const std::string &local, const packagesource &file) {
  const int64_t size = static_cast<int64_t>(size_of_url("file://" + tmp));
  if (size != file.size) {
    Log(LogLevel::Plain) << "Download " << local << " wrong size (" << size << " actual vs " << file.size
                         << " expected)" << end_log;
    return false;
  }
  if (!has_catalogue_digest(file))
    return true;
  std::unique_ptr<io_stream> stream = io_stream::open("file://" + tmp, "rb", 0);
  std::vector<FileDigest> digests;
  if (!stream || !digests_of_stream(*stream, file, digests)) {
    Log(LogLevel::Plain) << "Download " << local << " could not be read back for its "
                         << catalogue_digest_names(file) << " check" << end_log;
    return false;
  }
  bool right = true;
  for (const FileDigest &digest : digests)
    if (!digest.matches()) {
      Log(LogLevel::Plain) << "Download " << local << " wrong " << digest.name << " (" << digest.actual
                           << " actual vs " << digest.expected << " expected)" << end_log;
      right = false;
    }
  return right;
}

// The cached copy has the catalogue's size but not its bytes (a download cut off and completed by
// other means, a disk fault): the install's digest check would refuse it on every run. A copy
// below a mirror's directory is the program's own and is removed, so that it is fetched again; one
// that the user put directly in the directory is left to that check.
bool stale_copy_removed(packagesource &file, const std::string &name, const std::string &local_dir) {
  // Cached paths are "file://" URLs of the local package directory.
  const std::string prefix = "file://";
  const std::string url = file.cached_path();
  if (url == prefix + local_dir + "/" + name)
    return false;
  const std::string path = url.substr(prefix.size());
  if (fetched_copy_is_right(path, path, file)) {
    file.set_cached_copy_checked();
    return false;
  }
  Log(LogLevel::Plain) << "Removing " << path << ": the cached copy is not the catalogue's file; fetching it again"
                       << end_log;
  io_stream::remove(url);
  file.set_cached_path("");
  return true;
}

enum class CachedCopy { absent, found, corrupt };

// Whether the local package directory holds the file. A copy of the wrong size that the user put
// there is not the program's to remove: the run cannot go on, and its fatal box names the package
// as name.
CachedCopy cached_copy(packagesource &file, const char *name, const std::string &local_dir) {
  try {
    return check_for_cached(file, local_dir) ? CachedCopy::found : CachedCopy::absent;
  } catch (const Exception &e) {
    if (e.errNo() != APPERR_CORRUPT_PACKAGE)
      throw;
    fatal_box(msg::corrupt_local_copy, name);
    return CachedCopy::corrupt;
  }
}

// Where a file fetched from mirror lies in the local package directory.
std::string copy_below_mirror(const std::string &local_dir, const std::string &mirror, const std::string &name) {
  return local_dir + "/" + site_directory_name(mirror) + "/" + name;
}

} // namespace

int download_one(packagesource &file, const ConnectionSettings &connection, RetrievalDisplay &display,
                 const std::string &local_dir) {
  if (cancel_requested())
    return 1;
  const std::string name = file.canonical_name() ? file.canonical_name() : "";
  const CachedCopy cached = cached_copy(file, file.canonical_name(), local_dir);
  if (cached == CachedCopy::corrupt)
    return kRetrievalEndsRun;
  if (cached == CachedCopy::found && !stale_copy_removed(file, name, local_dir))
    return 0;
  if (!is_safe_cache_name(name)) {
    Log(LogLevel::Plain) << "Refusing package file name \"" << name
                         << "\": it would reach outside the local package directory" << end_log;
    return 1;
  }
  for (const std::string &mirror : file.sites) {
    // Not the next mirror after a cancelled transfer.
    if (cancel_requested())
      return 1;
    const std::string local = copy_below_mirror(local_dir, mirror, name);
    const std::string tmp = local + ".tmp";
    io_stream::mkpath_p(PATH_TO_FILE, "file://" + local, 0);
    // Site URLs end in "/"; a doubled one is a different path to some servers.
    const std::string url = (!mirror.empty() && mirror.back() == '/' ? mirror : mirror + "/") + name;
    // A ".tmp" left by a killed or stalled run is continued.
    bool resumed = false;
    int failed = continue_url_to_file(url, tmp, file.size, resumed, connection, display);
    bool right = failed == 0 && fetched_copy_is_right(tmp, local, file);
    if (failed == 0 && !right && resumed) {
      // The kept part may be what is wrong: once more, the whole file.
      Log(LogLevel::Plain) << "Download " << local << " was continued from an earlier part; fetching it whole again"
                           << end_log;
      failed = get_url_to_file(url, tmp, file.size, connection, display);
      right = failed == 0 && fetched_copy_is_right(tmp, local, file);
    }
    if (failed == kRetrievalEndsRun)
      return kRetrievalEndsRun;
    if (failed != 0)
      continue;
    if (!right) {
      io_stream::remove("file://" + tmp);
      continue;
    }
    if (io_stream::move("file://" + tmp, "file://" + local) != 0) {
      Log(LogLevel::Plain) << "Download " << local << " could not be moved into place" << end_log;
      io_stream::remove("file://" + tmp);
      continue;
    }
    Log(LogLevel::Plain) << "Downloaded " << local << end_log;
    file.set_cached_path("file://" + local);
    // Checked on this worker as soon as it arrived, beside the other downloads: the install
    // takes the check as done rather than reading every archive again after the last one.
    file.set_cached_copy_checked();
    // Parts an earlier mirror left (a stalled transfer) are no longer wanted.
    for (const std::string &other : file.sites) {
      const std::string part = "file://" + copy_below_mirror(local_dir, other, name) + ".tmp";
      if (other != mirror && io_stream::exists(part))
        io_stream::remove(part);
    }
    return 0;
  }
  return 1;
}

DownloadOutcome download_packages(Progress &progress, RetrievalDisplay &display, const ConnectionSettings &connection,
                                  DownloadSettings &settings, const std::string &local_dir) {
  progress.set_action_text("Checking for packages to download...");
  progress.set_package_text("");
  progress.set_file_text("");
  forget_unreachable_hosts();

  PackageDatabase &db = PackageDatabase::instance();
  int64_t missing_bytes = 0;
  for (auto &named : db.packages) {
    PackageEntry &entry = *named.second;
    bool corrupt = false;
    for_each_picked_file(entry, [&](packagesource &file) {
      const CachedCopy cached = corrupt ? CachedCopy::corrupt : cached_copy(file, entry.name.c_str(), local_dir);
      corrupt = cached == CachedCopy::corrupt;
      if (cached == CachedCopy::absent)
        missing_bytes += file.size;
    });
    if (corrupt)
      return {kRunEnds};
  }
  display.start_pass(missing_bytes);

  // In database order, several at a time: each file still tries its mirrors in turn.
  std::vector<packagesource *> wanted;
  for (auto &named : db.packages)
    for_each_picked_file(*named.second, [&](packagesource &file) { wanted.push_back(&file); });
  std::atomic<int> errors{0};
  // After a file the run cannot go on after, no other is started; those under way finish.
  std::atomic<bool> run_ends{false};
  run_in_parallel(wanted.size(), settings.parallel, [&](size_t i) {
    if (run_ends)
      return;
    const int result = download_one(*wanted[i], connection, display, local_dir);
    if (result == kRetrievalEndsRun)
      run_ends = true;
    else
      errors += result;
  });
  if (run_ends)
    return {kRunEnds};
  // Cancelled: the sheet closes when the worker ends, with nothing more to ask.
  if (cancel_requested()) {
    Log(LogLevel::Plain) << "Download stopped at the user's request" << end_log;
    return {kDesktopPage};
  }

  if (errors == 0) {
    if (install_source != download_only)
      return {kInstallFollows};
    if (unattended_mode() != 0)
      return {kDesktopPage};
    return {kDesktopPage, msg::download_complete};
  }
  if (unattended_mode() != 0) {
    const int budget = settings.retries_left--;
    if (budget > 0) {
      const int left = budget - 1;
      Log(LogLevel::Plain) << "download error in unattended_mode: " << left << (left > 1 ? " retries" : " retry")
                           << " remaining." << end_log;
      return {kSitePage};
    }
    Log(LogLevel::Plain) << "download error in unattended_mode: out of retries" << end_log;
    return {kRunEnds, msg::installation_incomplete};
  }
  if (yesno(msg::download_incomplete) == IDYES)
    return {kSitePage};
  if (install_source != download_only)
    return {kInstallFollows};
  return {kDesktopPage, msg::download_incomplete};
}

int closing_after_download(const DownloadOutcome &outcome, int current) {
  if (outcome.closing_message == 0 ||
      (outcome.closing_message == msg::download_complete && current == msg::installation_incomplete))
    return current;
  return outcome.closing_message;
}
