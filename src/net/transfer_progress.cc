/*
 * Formats byte counts and elapsed time as one line, in a form chosen by whether a size is
 * expected.
 */
#include "net/transfer_progress.h"

#include <cstdio>

std::string transfer_progress_text(int64_t bytes, int64_t expected, uint32_t elapsed_ms) {
  // 1500000 of 3000000 bytes in 3000 ms give "50 %  (1500k/3000k)  500.0 kB/s".
  const double rate = static_cast<double>(bytes) / elapsed_ms;
  char text[160];
  if (expected <= 0)
    std::snprintf(text, sizeof text, "%lld  %2.1f kB/s", static_cast<long long>(bytes), rate);
  else
    std::snprintf(text, sizeof text, "%d %%  (%lldk/%lldk)  %03.1f kB/s",
                  static_cast<int>(static_cast<double>(bytes) * 100.0 / static_cast<double>(expected)),
                  static_cast<long long>(bytes / 1000), static_cast<long long>(expected / 1000), rate);
  return text;
}
