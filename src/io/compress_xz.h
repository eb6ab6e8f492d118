// xz (concatenated streams allowed) and legacy lzma reading.
#pragma once

#include <lzma.h>

#include "io/compress.h"

class compress_xz : public compress {
public:
  explicit compress_xz(std::unique_ptr<io_stream> parent);
  ~compress_xz() override;


  // Scores for the first bytes of a stream: 0 when they are not of the format.
  static int bid_xz(const unsigned char *head, size_t length);
  // head holds the 13-byte legacy header (properties, dictionary size, uncompressed size) and the
  // first byte of data.
  static int bid_lzma(const unsigned char *head, size_t length);

private:
  enum class Format { unknown, xz, lzma };
  static const size_t kBufferSize = 65536;

  int64_t read_more(void *buffer, size_t length) override;
  // Peeks at the parent, picks the format and sets up its decoder.
  void detect_format();
  // Peeks length bytes into head; false (with the error number set) when fewer come.
  bool peek_head(unsigned char *head, size_t length);
  void fail(lzma_ret result);

  Format format_ = Format::unknown;
  lzma_stream stream_ = LZMA_STREAM_INIT;
  std::unique_ptr<uint8_t[]> input_;
  bool end_of_input_ = false;
  bool end_of_stream_ = false;
};
