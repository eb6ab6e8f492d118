#include "io/archive_tar.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/archive_tar_file.h"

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

archive_tar::archive_tar(std::unique_ptr<io_stream> parent) : parent_(std::move(parent)) {
  if (!parent_)
    error_number_ = EBADF;
}

time_t archive_tar::get_mtime() { return parent_ ? parent_->get_mtime() : 0; }

mode_t archive_tar::get_permissions() { return parent_ ? parent_->get_permissions() : 0; }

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
  error_number_ = EIO;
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
        error_number_ = EIO;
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
      error_number_ = EIO;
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
      error_number_ = EIO;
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

std::string archive_tar::next_file_name() {
  if (header_loaded_)
    return path_;
  for (;;) {
    // A previous entry left partly read is passed over, so that its data is never taken for a header.
    if (!discard_entry() || !read_block(header_))
      return "";
    bool all_zero = true;
    for (size_t i = 0; all_zero && i < kBlockSize; ++i)
      all_zero = header_[i] == 0;
    if (all_zero)
      return "";
    const char type = static_cast<char>(header_[kType]);
    if (long_name_pending_)
      long_name_pending_ = false;
    else if (type != 'L')
      path_ = header_text(kName, kNameLength);
    if (!read_size())
      return "";
    switch (type) {
    case '\0':
    case '0':
    case '1':
    case '2':
    case '5':
    case '7':
      header_loaded_ = true;
      return path_;
    case '3':
    case '4':
    case '6':
      std::fprintf(stderr, "warning: not extracting special file %s\n", path_.c_str());
      break;
    case 'L':
      if (size_ > kMaxPath) {
        // The entry that the name belongs to goes as well.
        if (!discard_entry())
          return "";
        std::fprintf(stderr, "error: long file name exceeds %d characters\n", static_cast<int>(kMaxPath));
        if (!read_block(header_) || !read_size())
          return "";
        break;
      }
      // An archive that ends inside the record has no further entry.
      if (!read_long_name())
        return "";
      long_name_pending_ = true;
      break;
    default:
      std::fprintf(stderr, "error: unknown (or unsupported) file type `%c'\n", type);
      break;
    }
  }
}

archive_file_t archive_tar::next_file_type() {
  switch (header_[kType]) {
  case '\0':
  case '0':
  case '7':
    return ARCHIVE_FILE_REGULAR;
  case '1':
    return ARCHIVE_FILE_HARDLINK;
  case '2':
    return ARCHIVE_FILE_SYMLINK;
  case '5':
    return ARCHIVE_FILE_DIRECTORY;
  default:
    return ARCHIVE_FILE_INVALID;
  }
}

std::string archive_tar::link_target() {
  archive_file_t type = next_file_type();
  if (type != ARCHIVE_FILE_HARDLINK && type != ARCHIVE_FILE_SYMLINK)
    return "";
  return header_text(kLinkName, 100);
}

int archive_tar::skip_file() {
  bool whole = discard_entry();
  size_ = 0;
  consumed_ = 0;
  block_bytes_read_ = 0;
  header_loaded_ = false;
  return whole ? 0 : 1;
}

std::unique_ptr<io_stream> archive_tar::extract_file() { return std::make_unique<archive_tar_file>(*this); }

int64_t archive_tar::read_entry(void *buffer, size_t length) {
  uint64_t left = size_ - consumed_;
  size_t wanted = static_cast<size_t>(left < length ? left : length);
  if (wanted == 0)
    return 0;
  unsigned char *out = static_cast<unsigned char *>(buffer);
  size_t have = 0;
  while (have < wanted) {
    int64_t got = parent_ ? parent_->read(out + have, wanted - have) : -1;
    if (got <= 0) {
      error_number_ = EIO;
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

int64_t archive_tar::peek_entry(void *buffer, size_t length) {
  uint64_t left = size_ - consumed_;
  size_t wanted = static_cast<size_t>(left < length ? left : length);
  if (wanted == 0)
    return 0;
  if (!parent_ || parent_->peek(buffer, wanted) != static_cast<int64_t>(wanted)) {
    error_number_ = EIO;
    return -1;
  }
  return static_cast<int64_t>(wanted);
}

void archive_tar::entry_closed() { header_loaded_ = false; }

// A time or mode that cannot be read counts as 0; only the size decides where the next header is.
time_t archive_tar::entry_mtime() const {
  uint64_t value;
  return header_number(kMtime, 12, value) ? static_cast<time_t>(value) : 0;
}

mode_t archive_tar::entry_mode() const {
  uint64_t value;
  return header_number(kMode, 8, value) ? static_cast<mode_t>(value & 0xffff) : 0;
}
