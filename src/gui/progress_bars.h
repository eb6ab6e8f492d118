// The figures the progress page's bars and the wizard's title show.
#pragma once

#include <cstdint>
#include <string>

// done of total as a whole percentage, 0 to 100: a total of 0 gives 0, or 100 once something
// is done; anything beyond the range is clamped.
int bar_percent(int64_t done, int64_t total);

// "p% - Zelvan Setup".
std::string progress_title(int percent);
