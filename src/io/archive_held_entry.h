// One archive entry read whole into memory, so that the thread decoding the archive can read on
// while other threads write the files. The held entry is itself an archive of that one entry:
// the ordinary extraction writes it on any thread, and writes it again while it stays current
// (after its target was found busy: a retry, a copy beside the target).
#pragma once

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "io/archive.h"

class archive_held_entry : public archive {
public:
  // Reads source's current entry (there must be one) and consumes it there. A read that failed
  // (an archive cut short or damaged) is kept: extracting the held entry fails where extracting
  // it from the archive would have.
  static std::unique_ptr<archive_held_entry> take(archive &source);

  // The data held, for a bound on what waits in memory.
  size_t data_size() const { return data_.size(); }

  int set_mtime(time_t) override { return 1; }
  time_t get_mtime() override { return mtime_; }
  mode_t get_permissions() override { return permissions_; }
  size_t get_size() override { return 0; }
  int64_t read(void *, size_t) override { return -1; }
  int64_t write(const void *, size_t) override { return 0; }
  int64_t peek(void *, size_t) override { return 0; }
  int64_t tell() override { return 0; }
  int seek(int64_t, io_stream_seek_t) override { return -1; }
  int error() override { return read_failed_ ? EIO : 0; }

  // A fresh stream over the data each time, while the entry is current.
  std::unique_ptr<io_stream> extract_file() override;
  // The entry's name until it is skipped, then "".
  std::string next_file_name() override { return skipped_ ? std::string() : name_; }
  archive_file_t next_file_type() override { return type_; }
  std::string link_target() override { return link_target_; }
  int skip_file() override;

private:
  archive_held_entry() = default;

  std::string name_;
  archive_file_t type_ = ARCHIVE_FILE_INVALID;
  std::string link_target_;
  mode_t permissions_ = 0;
  time_t mtime_ = 0;
  size_t declared_size_ = 0;
  std::vector<unsigned char> data_;
  bool read_failed_ = false;
  bool skipped_ = false;
};
