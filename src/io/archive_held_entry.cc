#include "io/archive_held_entry.h"

#include <algorithm>
#include <cstring>

namespace {

const uint64_t kLargestStep = uint64_t(16) << 20;

} // namespace

std::unique_ptr<archive_held_entry> archive_held_entry::take(archive &source) {
  std::unique_ptr<archive_held_entry> held(new archive_held_entry());
  held->entry_ = source.entry();
  if (held->entry_.type == ARCHIVE_FILE_REGULAR) {
    // The size comes from the archive: memory beyond kLargestStep is taken only as the data
    // arrives, not on its word. Most members are read in one step of exactly their size.
    const uint64_t declared = held->entry_.size;
    std::vector<unsigned char> &data = held->data_;
    while (data.size() < declared) {
      const size_t have = data.size();
      data.resize(have + static_cast<size_t>(std::min(declared - have, kLargestStep)));
      const int64_t got = source.read_data(data.data() + have, data.size() - have);
      data.resize(have + static_cast<size_t>(got > 0 ? got : 0));
      if (got <= 0) {
        held->read_failed_ = got < 0;
        break;
      }
    }
  }
  return held;
}

archive_next archive_held_entry::next_entry() {
  entry_ = archive_entry();
  data_.clear();
  position_ = 0;
  read_failed_ = false;
  return archive_next::end;
}

int64_t archive_held_entry::read_data(void *buffer, size_t length) {
  const size_t left = data_.size() - position_;
  if (left == 0 && read_failed_ && length > 0)
    return -1;
  const size_t count = std::min(left, length);
  if (count > 0)
    std::memcpy(buffer, data_.data() + position_, count);
  position_ += count;
  return static_cast<int64_t>(count);
}
