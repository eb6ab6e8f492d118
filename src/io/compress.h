// Streams that present the decompressed content of another stream (the parent), and the factory
// that recognises gzip, bzip2, xz and legacy lzma by their first bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "io/io_stream.h"

class compress : public io_stream {
public:
  // Wraps parent when its first bytes show a known format; the wrapper then owns it and parent is
  // left empty. Otherwise nullptr, and parent stays with the caller.
  static std::unique_ptr<compress> decompress(std::unique_ptr<io_stream> &parent);

  // Passed to the parent.
  int set_mtime(time_t mtime) override;
  time_t get_mtime() override;
  mode_t get_permissions() override;
  // The decompressed size is not known in advance.
  size_t get_size() override { return 0; }

  // Hands out peeked bytes first, then decompresses more.
  int64_t read(void *buffer, size_t length) override;
  // At most kPeekSize bytes.
  int64_t peek(void *buffer, size_t length) override;
  int error() override { return error_number_; }
  // A decompressed stream only goes forward: its position is the count of bytes handed out (taken
  // in, by the gzip writer), and a seek fails (-1) without disturbing it.
  int64_t tell() override { return delivered_; }
  int seek(int64_t, io_stream_seek_t) override { return -1; }
  // Decompressors do not write (-1); the gzip writer does.
  int64_t write(const void *, size_t) override { return -1; }

  static constexpr size_t kPeekSize = 512;

protected:
  // Takes ownership of parent.
  explicit compress(std::unique_ptr<io_stream> parent);

  // Decompresses up to length bytes into buffer: the count, 0 at the end, -1 on error.
  virtual int64_t read_more(void *buffer, size_t length) = 0;
  // Keeps the error number of a failure that the base class detects.
  virtual void set_error(int number) { error_number_ = number; }

  std::unique_ptr<io_stream> original_;
  int error_number_ = 0;
  // Decompressed bytes handed out so far; the gzip writer counts the bytes it was given.
  int64_t delivered_ = 0;

private:
  // Copies out bytes read ahead, first in first out.
  size_t take_peeked(unsigned char *out, size_t length);

  // Bytes read ahead (for peek, or for small reads) are peek_buffer_[peek_start_, peek_end_).
  unsigned char peek_buffer_[kPeekSize];
  size_t peek_start_ = 0;
  size_t peek_end_ = 0;
};
