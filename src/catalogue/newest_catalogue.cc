/*
 * Holds the newest loaded catalogue against the time stamp kept in a file under the root, asks the
 * user when it is older, then records it for the next run. A stamp of 0 means unknown on either
 * side and skips the comparison. The stored stamp must be read before the new one replaces it, and
 * a refusal returns before anything is recorded.
 */
#include "catalogue/newest_catalogue.h"

#include <cstdio>
#include <memory>

#include "frame/log.h"
#include "frame/messages.h"
#include "frame/system.h"
#include "frame/user_interface.h"
#include "frame/version.h"
#include "io/io_stream.h"
#include "io/replace_file.h"
#include "packages/version_compare.h"

namespace {

const char *const kTimestampUrl = "zelfile:///etc/setup/timestamp";

uint32_t stored_timestamp() {
  std::unique_ptr<io_stream> file = io_stream::open(kTimestampUrl, "rt", 0);
  if (!file)
    return 0;
  char text[20] = {};
  // At most 19 characters go into 20 zeroed bytes, so sscanf finds a terminator.
  if (file->read(text, 19) <= 0)
    return 0;
  unsigned value = 0;
  return std::sscanf(text, "%u", &value) == 1 ? value : 0;
}

} // namespace

bool check_newest_catalogue(const NewestCatalogue &newest) {
  io_stream::mkpath_p(PATH_TO_DIR, "zelfile:///etc/setup", 0755);
  const uint32_t stored = stored_timestamp();
  if (stored != 0 && newest.timestamp != 0 && stored > newest.timestamp) {
    if (yesno(msg::older_catalogue) != IDYES)
      return false;
    if (unattended_mode() != 0)
      Log(LogLevel::Plain) << "Going on with a catalogue older than the one installed from last time (" << newest.timestamp
                           << " < " << stored << ")" << end_log;
  }
  // After a Yes the older stamp replaces the higher one, so the next run compares against the
  // lower value.
  if (newest.timestamp != 0) {
    if (int failed = replace_file_with_text(std::to_string(newest.timestamp), kTimestampUrl))
      Log(LogLevel::Plain) << "Could not record the catalogue time stamp in " << kTimestampUrl << " (error " << failed
                           << ")" << end_log;
  }
  const std::string line = ".ini setup_version is " +
                           (newest.setup_version.empty() ? std::string("(null)") : newest.setup_version) +
                           ", our setup_version is " + setup_version;
  system_debug_output(line.c_str());
  if (!newest.setup_version.empty() && compare_versions(setup_version, newest.setup_version) < 0)
    note(msg::newer_setup_available, setup_version, newest.setup_version.c_str());
  return true;
}
