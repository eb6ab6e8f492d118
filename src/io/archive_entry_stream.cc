/*
 * Passes reads on to the archive, counting delivered bytes and reporting failures as EIO.
 */
#include "io/archive_entry_stream.h"

#include <cerrno>

int64_t archive_entry_stream::read(void *buffer, size_t length) {
  const int64_t got = source_.read_data(buffer, length);
  if (got < 0)
    return refuse(EIO);
  position_ += got;
  return got;
}
