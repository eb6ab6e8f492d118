#include "io/archive_held_entry.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const size_t kLargestStep = size_t(16) << 20;

// The held data as an entry's stream: it ends where the archive's did, with its error.
class held_data : public io_stream {
public:
  held_data(const std::vector<unsigned char> &data, bool failed, mode_t permissions, time_t mtime, size_t size)
      : data_(data), failed_(failed), permissions_(permissions), mtime_(mtime), size_(size) {}

  int set_mtime(time_t) override { return 1; }
  time_t get_mtime() override { return mtime_; }
  mode_t get_permissions() override { return permissions_; }
  size_t get_size() override { return size_; }
  int64_t read(void *buffer, size_t length) override {
    const int64_t got = peek(buffer, length);
    if (got > 0)
      position_ += static_cast<size_t>(got);
    return got;
  }
  int64_t write(const void *, size_t) override {
    error_ = EBADF;
    return -1;
  }
  int64_t peek(void *buffer, size_t length) override {
    const size_t left = data_.size() - position_;
    if (left == 0 && failed_ && length > 0) {
      error_ = EIO;
      return -1;
    }
    const size_t count = std::min(left, length);
    if (count > 0)
      std::memcpy(buffer, data_.data() + position_, count);
    return static_cast<int64_t>(count);
  }
  int64_t tell() override { return static_cast<int64_t>(position_); }
  int seek(int64_t, io_stream_seek_t) override {
    error_ = EINVAL;
    return -1;
  }
  int error() override { return error_; }

private:
  const std::vector<unsigned char> &data_;
  const bool failed_;
  const mode_t permissions_;
  const time_t mtime_;
  const size_t size_;
  size_t position_ = 0;
  int error_ = 0;
};

} // namespace

std::unique_ptr<archive_held_entry> archive_held_entry::take(archive &source) {
  std::unique_ptr<archive_held_entry> held(new archive_held_entry());
  held->name_ = source.next_file_name();
  held->type_ = source.next_file_type();
  held->link_target_ = source.link_target();
  if (std::unique_ptr<io_stream> entry = source.extract_file()) {
    held->permissions_ = entry->get_permissions();
    held->mtime_ = entry->get_mtime();
    held->declared_size_ = entry->get_size();
    if (held->type_ == ARCHIVE_FILE_REGULAR) {
      // The size comes from the archive: memory beyond kLargestStep is taken only as the data
      // arrives, not on its word. Most members are read in one step of exactly their size.
      std::vector<unsigned char> &data = held->data_;
      while (data.size() < held->declared_size_) {
        const size_t have = data.size();
        data.resize(have + std::min(held->declared_size_ - have, kLargestStep));
        const int64_t got = entry->read(data.data() + have, data.size() - have);
        data.resize(have + static_cast<size_t>(got > 0 ? got : 0));
        if (got <= 0) {
          held->read_failed_ = got < 0;
          break;
        }
      }
    }
  }
  source.skip_file();
  return held;
}

std::unique_ptr<io_stream> archive_held_entry::extract_file() {
  if (skipped_)
    return nullptr;
  return std::make_unique<held_data>(data_, read_failed_, permissions_, mtime_, declared_size_);
}

int archive_held_entry::skip_file() {
  skipped_ = true;
  return 0;
}
