// A stream over the data of an archive_tar's current entry.
#pragma once

#include "io/archive_tar.h"

class archive_tar_file : public io_stream {
public:
  // The archive must outlive the stream.
  explicit archive_tar_file(archive_tar &owner) : archive_(owner) {}
  // Once read from, the entry is no longer current.
  ~archive_tar_file() override;

  int set_mtime(time_t) override { return 1; }
  time_t get_mtime() override;
  mode_t get_permissions() override;
  size_t get_size() override;
  int64_t read(void *buffer, size_t length) override;
  int64_t write(const void *buffer, size_t length) override;
  int64_t peek(void *buffer, size_t length) override;
  int64_t tell() override;
  int seek(int64_t offset, io_stream_seek_t whence) override;
  int error() override;

private:
  archive_tar &archive_;
  bool read_from_ = false;
  // Misuse of this stream (write, seek) is kept here rather than spoiling the archive.
  int error_number_ = 0;
};
