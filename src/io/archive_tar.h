// Tar archives (GNU and POSIX headers, GNU long names) read strictly forward over any stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "io/archive.h"
#include "io/io_stream.h"

class archive_tar : public archive {
public:
  // An archive over parent when its first block carries a tar magic; the archive then owns parent
  // and parent is left empty. Otherwise nullptr, and parent stays with the caller.
  static std::unique_ptr<archive_tar> open_archive(std::unique_ptr<io_stream> &parent);

  explicit archive_tar(std::unique_ptr<io_stream> parent);

  archive_next next_entry() override;
  const archive_entry &entry() const override { return entry_; }
  int64_t read_data(void *buffer, size_t length) override;

  static constexpr size_t kBlockSize = 512;
  // Longest path a GNU long-name record may give.
  static constexpr size_t kMaxPath = 4096;

private:
  // Numeric fields: octal digits, optionally led by blanks and ended by NULs or blanks, or GNU
  // base-256 below kLargestNumber. False for anything else.
  bool header_number(size_t offset, size_t length, uint64_t &value) const;
  static constexpr uint64_t kLargestNumber = uint64_t(1) << 62;
  // Takes the size field of the current header; an invalid one damages the archive.
  bool read_size();
  std::string header_text(size_t offset, size_t length) const;
  // The entry the current header describes, named path_.
  archive_entry header_entry() const;
  // Ends the archive: damaged when a read failed on the way.
  archive_next end();

  bool read_block(unsigned char *block);
  // Reads and discards the rest of the current entry's blocks: false when the archive ended.
  bool discard_entry();
  // Reads a long-name record's data into the path: false when the archive ended inside it.
  bool read_long_name();

  std::unique_ptr<io_stream> parent_;
  // A read failed, or a header cannot be trusted.
  bool damaged_ = false;
  bool ended_ = false;
  unsigned char header_[kBlockSize] = {};
  // The current entry's data size, the data bytes handed out, and the bytes of its blocks read
  // from the parent (data and padding).
  uint64_t size_ = 0;
  uint64_t consumed_ = 0;
  uint64_t block_bytes_read_ = 0;
  std::string path_;
  bool long_name_pending_ = false;
  archive_entry entry_;
};
