// A growable in-memory stream: written in pieces, rewound with a seek to the start, then read.
#pragma once

#include <memory>
#include <vector>

#include "io/io_stream.h"

class io_stream_memory : public io_stream {
public:
  io_stream_memory() = default;
  int set_mtime(time_t mtime) override {
    mtime_ = mtime;
    return 0;
  }
  time_t get_mtime() override { return mtime_; }
  mode_t get_permissions() override { return 0; }
  size_t get_size() override { return static_cast<size_t>(length_); }
  int64_t read(void *buffer, size_t length) override;
  int64_t write(const void *buffer, size_t length) override;
  int64_t peek(void *buffer, size_t length) override;
  int64_t tell() override { return position_; }
  // Only IO_SEEK_SET is supported.
  int seek(int64_t offset, io_stream_seek_t whence) override;
  int error() override { return errno_; }

private:
  struct Piece {
    std::unique_ptr<unsigned char[]> bytes;
    size_t length;
  };
  // Each write is one piece: growing never copies earlier data.
  std::vector<Piece> pieces_;
  int errno_ = 0;
  time_t mtime_ = 0;
  int64_t length_ = 0;
  // The cursor: a piece, an offset inside it, and the overall position.
  size_t piece_ = 0;
  size_t offset_ = 0;
  int64_t position_ = 0;
};
