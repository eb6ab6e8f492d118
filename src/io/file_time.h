// Modification times between the C library's seconds since 1970 and the system's 100-nanosecond
// units since 1601.
#pragma once

#include <cstdint>

// Times the system cannot hold (before 1601, or after the year 30828) are clamped to the nearest
// one it can: an archive's time stamp never wraps into another century.
int64_t file_time_from_unix(int64_t seconds);
