// Tar archives (GNU and POSIX headers, GNU long names) read strictly forward over any stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "io/archive.h"

class archive_tar : public archive {
public:
  // An archive over parent when its first block carries a tar magic; the archive then owns parent
  // and parent is left empty. Otherwise nullptr, and parent stays with the caller.
  static std::unique_ptr<archive_tar> open_archive(std::unique_ptr<io_stream> &parent);

  explicit archive_tar(std::unique_ptr<io_stream> parent);

  int set_mtime(time_t) override { return 1; }
  time_t get_mtime() override;
  mode_t get_permissions() override;
  size_t get_size() override { return 0; }
  // The archive itself is not read as data: use extract_file.
  int64_t read(void *, size_t) override { return -1; }
  int64_t write(const void *, size_t) override { return 0; }
  int64_t peek(void *, size_t) override { return 0; }
  // Bytes of the current entry consumed so far.
  int64_t tell() override { return static_cast<int64_t>(consumed_); }
  int seek(int64_t, io_stream_seek_t) override { return -1; }
  int error() override { return error_number_; }

  std::unique_ptr<io_stream> extract_file() override;
  std::string next_file_name() override;
  archive_file_t next_file_type() override;
  std::string link_target() override;
  int skip_file() override;

  static constexpr size_t kBlockSize = 512;
  // Longest path a GNU long-name record may give.
  static constexpr size_t kMaxPath = 4096;

private:
  friend class archive_tar_file;

  // The current entry's data, for archive_tar_file.
  int64_t read_entry(void *buffer, size_t length);
  int64_t peek_entry(void *buffer, size_t length);
  void entry_closed();
  time_t entry_mtime() const;
  mode_t entry_mode() const;
  // Numeric fields: octal digits, optionally led by blanks and ended by NULs or blanks, or GNU
  // base-256 below kLargestNumber. False for anything else.
  bool header_number(size_t offset, size_t length, uint64_t &value) const;
  static constexpr uint64_t kLargestNumber = uint64_t(1) << 62;
  // Takes the size field of the current header; an invalid one ends the archive with error 5.
  bool read_size();
  std::string header_text(size_t offset, size_t length) const;

  bool read_block(unsigned char *block);
  // Reads and discards the rest of the current entry's blocks: false when the archive ended.
  bool discard_entry();
  // Reads a long-name record's data into the path: false when the archive ended inside it.
  bool read_long_name();

  std::unique_ptr<io_stream> parent_;
  int error_number_ = 0;
  unsigned char header_[kBlockSize] = {};
  // The current entry's data size, the data bytes handed out, and the bytes of its blocks read
  // from the parent (data and padding).
  uint64_t size_ = 0;
  uint64_t consumed_ = 0;
  uint64_t block_bytes_read_ = 0;
  bool header_loaded_ = false;
  std::string path_;
  bool long_name_pending_ = false;
};
