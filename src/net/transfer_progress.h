// The progress line of a retrieval: the amount received, the percentage of what is expected when
// that is known, and the rate.
#pragma once

#include <cstdint>
#include <string>

// elapsed_ms above 0. "N  R kB/s" without an expected size, else "P %  (Nk/Ek)  R kB/s"; the rate
// in bytes per millisecond is kilobytes (of 1000 bytes) per second.
std::string transfer_progress_text(int64_t bytes, int64_t expected, uint32_t elapsed_ms);
