// The few calls on a C library file that differ between the systems: 64-bit positions and forcing
// the data onto the disk (stdio_file_win32.cc, stdio_file_posix.cc).
#pragma once

#include <cstdint>
#include <cstdio>

// The position, -1 on failure.
int64_t stdio_tell(std::FILE *file);
// origin: SEEK_SET, SEEK_CUR or SEEK_END. 0 done.
int stdio_seek(std::FILE *file, int64_t offset, int origin);
// Forces what the system holds of the file (already flushed) onto the disk. True when done.
bool stdio_force_to_disk(std::FILE *file);
