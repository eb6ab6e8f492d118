#include "io/file_time.h"

#include <limits>

namespace {

const int64_t kUnixEpochIn1601 = 116444736000000000LL;
const int64_t kTicksPerSecond = 10000000LL;

} // namespace

int64_t file_time_from_unix(int64_t seconds) {
  const int64_t latest = (std::numeric_limits<int64_t>::max() - kUnixEpochIn1601) / kTicksPerSecond;
  // Time 0 itself tells the system to leave a time unchanged.
  const int64_t earliest = 1 - kUnixEpochIn1601 / kTicksPerSecond;
  if (seconds > latest)
    seconds = latest;
  if (seconds < earliest)
    seconds = earliest;
  return seconds * kTicksPerSecond + kUnixEpochIn1601;
}
