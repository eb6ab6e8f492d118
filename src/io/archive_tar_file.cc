/*
 * Forwards reads, peeks and metadata to the tar archive, which holds the position and size; the
 * stream itself keeps only its misuse error and whether it was read from.
 */
#include "io/archive_tar_file.h"

#include <cerrno>

archive_tar_file::~archive_tar_file() {
  if (read_from_)
    archive_.entry_closed();
}

time_t archive_tar_file::get_mtime() { return archive_.entry_mtime(); }

mode_t archive_tar_file::get_permissions() { return archive_.entry_mode(); }

size_t archive_tar_file::get_size() { return static_cast<size_t>(archive_.size_); }

int64_t archive_tar_file::read(void *buffer, size_t length) {
  // Set before the read, so even a failed or empty one closes the entry on destruction.
  read_from_ = true;
  return archive_.read_entry(buffer, length);
}

int64_t archive_tar_file::write(const void *, size_t) {
  error_number_ = EBADF;
  return -1;
}

int64_t archive_tar_file::peek(void *buffer, size_t length) { return archive_.peek_entry(buffer, length); }

int64_t archive_tar_file::tell() { return static_cast<int64_t>(archive_.consumed_); }

int archive_tar_file::seek(int64_t, io_stream_seek_t) {
  error_number_ = EINVAL;
  return -1;
}

// The stream's own error, once set, hides the archive's.
int archive_tar_file::error() { return error_number_ ? error_number_ : archive_.error(); }
