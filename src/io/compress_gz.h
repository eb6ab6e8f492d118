// gzip: reads concatenated members as one stream, checking each member's CRC-32 and length, and
// writes single-member files (the installed-file lists).
#pragma once

#include "io/compress.h"

// zlib stays out of this header: its compress() function would hide the class name for callers.
struct z_stream_s;

class compress_gz : public compress {
public:
  // Reading; input that is not gzip is handed out unchanged.
  explicit compress_gz(std::unique_ptr<io_stream> parent);
  // mode: "w" or "a" writes, "r" reads; a digit sets the level, "f" the filtered strategy, "h"
  // Huffman coding only.
  compress_gz(std::unique_ptr<io_stream> parent, const char *mode);
  // Finishes a file being written.
  ~compress_gz() override;

  int64_t read(void *buffer, size_t length) override;
  int64_t write(const void *buffer, size_t length) override;
  int64_t peek(void *buffer, size_t length) override;
  // 0 while the last zlib step was fine, else its result (Z_DATA_ERROR, Z_STREAM_ERROR, ...).
  int error() override;

private:
  static const size_t kBufferSize = 16384;

  void open_for_reading();
  void open_for_writing(const char *mode);
  int64_t read_more(void *buffer, size_t length) override;
  void set_error(int number) override { z_err_ = number; }

  // One byte of input, or EOF.
  int get_byte();
  bool get_le32(unsigned long &value);
  // Parses a member header after its magic bytes; false (and a data error) when it is bad.
  bool read_header_after_magic();
  bool check_trailer();
  // After a member: true when another member follows and its header was read.
  bool next_member();
  // Writes out what the compressor produced; false on a short write.
  bool flush_output();
  void finish_writing();

  bool writing_ = false;
  std::unique_ptr<z_stream_s> stream_;
  bool stream_ready_ = false;
  std::unique_ptr<unsigned char[]> buffer_;
  unsigned long crc_ = 0;
  unsigned long member_length_ = 0;
  // Input is not gzip: bytes pass through.
  bool transparent_ = false;
  bool end_of_input_ = false;
  // The last member has ended.
  bool ended_ = false;
  // The zlib result of the last step (Z_OK).
  int z_err_ = 0;
};
