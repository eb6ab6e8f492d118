#include "gui/progress_bars.h"

int bar_percent(int64_t done, int64_t total) {
  if (total == 0)
    return done > 0 ? 100 : 0;
  const double percent = static_cast<double>(done) * 100.0 / static_cast<double>(total);
  if (!(percent > 0))
    return 0;
  if (percent >= 100)
    return 100;
  return static_cast<int>(percent);
}

std::string progress_title(int percent) { return std::to_string(percent) + "% - Zelvan Setup"; }
