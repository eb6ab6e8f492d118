// The current entry's data of an archive as a read-only stream, for code that copies through
// streams. The archive must outlive the stream and stay on that entry while it is read.
#pragma once

#include <cerrno>

#include "io/archive.h"
#include "io/io_stream.h"

class archive_entry_stream : public io_stream {
public:
  explicit archive_entry_stream(archive &source) : source_(source) {}

  int set_mtime(time_t) override { return 1; }
  time_t get_mtime() override { return source_.entry().mtime; }
  mode_t get_permissions() override { return source_.entry().mode; }
  size_t get_size() override { return static_cast<size_t>(source_.entry().size); }
  int64_t read(void *buffer, size_t length) override;
  // The data goes forward only: no writes, looks ahead or seeks.
  int64_t write(const void *, size_t) override { return refuse(EBADF); }
  int64_t peek(void *, size_t) override { return refuse(EINVAL); }
  int64_t tell() override { return position_; }
  int seek(int64_t, io_stream_seek_t) override { return static_cast<int>(refuse(EINVAL)); }
  int error() override { return error_number_; }

private:
  int64_t refuse(int number) {
    error_number_ = number;
    return -1;
  }

  archive &source_;
  int64_t position_ = 0;
  int error_number_ = 0;
};
