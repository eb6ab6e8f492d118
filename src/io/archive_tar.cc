#include "io/archive_tar.h"

#include <cstdio>
#include <cstring>

namespace {

const size_t kName = 0, kNameLength = 100, kMode = 100, kSize = 124, kMtime = 136, kType = 156, kLinkName = 157,
             kMagic = 257;
// The magic is the last field that open_archive needs.
const size_t kMagicEnd = kMagic + 8;

uint64_t padded(uint64_t size) {
  return (size + archive_tar::kBlockSize - 1) / archive_tar::kBlockSize * archive_tar::kBlockSize;
}

} // namespace

std::unique_ptr<archive_tar> archive_tar::open_archive(std::unique_ptr<io_stream> &parent) {
  if (!parent)
    return nullptr;
  unsigned char head[kMagicEnd] = {};
  if (parent->peek(head, sizeof head) < 1)
    return nullptr;
  bool gnu = std::memcmp(head + kMagic, "ustar  \0", 8) == 0;
  bool posix = std::memcmp(head + kMagic, "ustar\0", 6) == 0;
  if (!gnu && !posix)
    return nullptr;
  return std::make_unique<archive_tar>(std::move(parent));
}

archive_tar::archive_tar(std::unique_ptr<io_stream> parent) : parent_(std::move(parent)), damaged_(!parent_) {}

bool archive_tar::header_number(size_t offset, size_t length, uint64_t &value) const {
  const unsigned char *field = header_ + offset;
  value = 0;
  if (field[0] == 0x80) {
    // GNU base-256 for values that do not fit the octal digits; negative values (0xff) and values
    // that a size could never reach are refused rather than wrapped.
    for (size_t i = 1; i < length; ++i) {
      if (value >= kLargestNumber >> 8)
        return false;
      value = value << 8 | field[i];
    }
    return true;
  }
  size_t i = 0;
  while (i < length && field[i] == ' ')
    ++i;
  const size_t digits = i;
  for (; i < length && field[i] >= '0' && field[i] <= '7'; ++i)
    value = value << 3 | static_cast<uint64_t>(field[i] - '0');
  if (i == digits)
    return false;
  for (; i < length; ++i)
    if (field[i] != '\0' && field[i] != ' ')
      return false;
  return true;
}

bool archive_tar::read_size() {
  consumed_ = 0;
  block_bytes_read_ = 0;
  if (header_number(kSize, 12, size_))
    return true;
  // Any other reader would take this entry's data differently: nothing after it can be trusted.
  std::fprintf(stderr, "error: invalid size field in the tar header of %s\n", header_text(kName, kNameLength).c_str());
  size_ = 0;
  damaged_ = true;
  return false;
}

std::string archive_tar::header_text(size_t offset, size_t length) const {
  const char *field = reinterpret_cast<const char *>(header_ + offset);
  return std::string(field, strnlen(field, length));
}

bool archive_tar::read_block(unsigned char *block) {
  size_t have = 0;
  while (have < kBlockSize) {
    int64_t got = parent_ ? parent_->read(block + have, kBlockSize - have) : -1;
    // An end between two blocks ends the archive; a failed read, or one block cut short, is damage
    // that must not pass for its end.
    if (got <= 0) {
      if (got < 0 || have > 0)
        damaged_ = true;
      return false;
    }
    have += static_cast<size_t>(got);
  }
  return true;
}

bool archive_tar::discard_entry() {
  unsigned char block[kBlockSize];
  uint64_t end = padded(size_);
  while (block_bytes_read_ < end) {
    size_t piece = static_cast<size_t>(end - block_bytes_read_ < kBlockSize ? end - block_bytes_read_ : kBlockSize);
    int64_t got = parent_ ? parent_->read(block, piece) : -1;
    if (got <= 0) {
      damaged_ = true;
      return false;
    }
    block_bytes_read_ += static_cast<uint64_t>(got);
  }
  consumed_ = size_;
  return true;
}

bool archive_tar::read_long_name() {
  std::string name;
  unsigned char block[kBlockSize];
  while (block_bytes_read_ < padded(size_)) {
    if (!read_block(block)) {
      damaged_ = true;
      return false;
    }
    block_bytes_read_ += kBlockSize;
    uint64_t wanted = size_ - name.size();
    name.append(reinterpret_cast<char *>(block), static_cast<size_t>(wanted < kBlockSize ? wanted : kBlockSize));
  }
  consumed_ = size_;
  path_.assign(name.c_str());
  return true;
}

archive_next archive_tar::end() {
  ended_ = true;
  entry_ = archive_entry();
  return damaged_ ? archive_next::damaged : archive_next::end;
}

archive_next archive_tar::next_entry() {
  if (ended_)
    return damaged_ ? archive_next::damaged : archive_next::end;
  for (;;) {
    // What is left of the current entry is passed over, so that its data is never taken for a header.
    if (!discard_entry() || !read_block(header_))
      return end();
    bool all_zero = true;
    for (size_t i = 0; all_zero && i < kBlockSize; ++i)
      all_zero = header_[i] == 0;
    if (all_zero)
      return end();
    const char type = static_cast<char>(header_[kType]);
    if (long_name_pending_)
      long_name_pending_ = false;
    else if (type != 'L')
      path_ = header_text(kName, kNameLength);
    if (!read_size())
      return end();
    switch (type) {
    case '\0':
    case '0':
    case '1':
    case '2':
    case '5':
    case '7':
      // An entry without a name ends the archive.
      if (path_.empty())
        return end();
      entry_ = header_entry();
      return archive_next::entry;
    case '3':
    case '4':
    case '6':
      std::fprintf(stderr, "warning: not extracting special file %s\n", path_.c_str());
      break;
    case 'L':
      if (size_ > kMaxPath) {
        // The entry that the name belongs to goes as well.
        if (!discard_entry())
          return end();
        std::fprintf(stderr, "error: long file name exceeds %d characters\n", static_cast<int>(kMaxPath));
        if (!read_block(header_) || !read_size())
          return end();
        break;
      }
      // An archive that ends inside the record has no further entry.
      if (!read_long_name())
        return end();
      long_name_pending_ = true;
      break;
    default:
      std::fprintf(stderr, "error: unknown (or unsupported) file type `%c'\n", type);
      break;
    }
  }
}

// A time or mode that cannot be read counts as 0; only the size decides where the next header is.
archive_entry archive_tar::header_entry() const {
  archive_entry entry;
  entry.name = path_;
  switch (header_[kType]) {
  case '\0':
  case '0':
  case '7':
    entry.type = ARCHIVE_FILE_REGULAR;
    break;
  case '1':
    entry.type = ARCHIVE_FILE_HARDLINK;
    break;
  case '2':
    entry.type = ARCHIVE_FILE_SYMLINK;
    break;
  case '5':
    entry.type = ARCHIVE_FILE_DIRECTORY;
    break;
  }
  entry.size = size_;
  if (entry.type == ARCHIVE_FILE_HARDLINK || entry.type == ARCHIVE_FILE_SYMLINK)
    entry.link_target = header_text(kLinkName, 100);
  uint64_t value;
  if (header_number(kMode, 8, value))
    entry.mode = static_cast<mode_t>(value & 0xffff);
  if (header_number(kMtime, 12, value))
    entry.mtime = static_cast<time_t>(value);
  return entry;
}

int64_t archive_tar::read_data(void *buffer, size_t length) {
  if (ended_)
    return 0;
  uint64_t left = size_ - consumed_;
  size_t wanted = static_cast<size_t>(left < length ? left : length);
  if (wanted == 0)
    return 0;
  unsigned char *out = static_cast<unsigned char *>(buffer);
  size_t have = 0;
  while (have < wanted) {
    int64_t got = parent_ ? parent_->read(out + have, wanted - have) : -1;
    if (got <= 0) {
      damaged_ = true;
      return -1;
    }
    have += static_cast<size_t>(got);
  }
  consumed_ += wanted;
  block_bytes_read_ += wanted;
  // The padding after the last data byte is read at once, so the parent ends on a block boundary.
  if (consumed_ == size_ && !discard_entry())
    return -1;
  return static_cast<int64_t>(wanted);
}
