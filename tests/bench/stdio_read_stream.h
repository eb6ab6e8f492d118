// A file read through the C library, as an io_stream: the benchmarks' stand-in for the native file
// stream, which only the Windows build has. Reading only.
#pragma once

#include <cerrno>
#include <cstdio>
#include <string>

#include "io/io_stream.h"

class stdio_read_stream : public io_stream {
public:
  explicit stdio_read_stream(const std::string &path) : file_(std::fopen(path.c_str(), "rb")) {
    if (file_ && std::fseek(file_, 0, SEEK_END) == 0) {
      size_ = static_cast<size_t>(std::ftell(file_));
      std::rewind(file_);
    }
  }
  ~stdio_read_stream() override {
    if (file_)
      std::fclose(file_);
  }
  bool opened() const { return file_ != nullptr; }

  int set_mtime(time_t) override { return 1; }
  time_t get_mtime() override { return 0; }
  mode_t get_permissions() override { return 0; }
  size_t get_size() override { return size_; }
  int64_t read(void *buffer, size_t length) override {
    size_t got = std::fread(buffer, 1, length, file_);
    return got == 0 && std::ferror(file_) ? -1 : static_cast<int64_t>(got);
  }
  int64_t write(const void *, size_t) override { return -1; }
  // The decompressors pick themselves by the first bytes.
  int64_t peek(void *buffer, size_t length) override {
    const long at = std::ftell(file_);
    const int64_t got = read(buffer, length);
    return std::fseek(file_, at, SEEK_SET) == 0 ? got : -1;
  }
  int64_t tell() override { return std::ftell(file_); }
  int seek(int64_t offset, io_stream_seek_t whence) override {
    return whence == IO_SEEK_SET && std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0 ? 0 : -1;
  }
  int error() override { return std::ferror(file_) ? EIO : 0; }

private:
  std::FILE *file_;
  size_t size_ = 0;
};
