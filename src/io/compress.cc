/*
 * Recognises a compressed stream by its first bytes and wraps it in the matching decompressor,
 * then serves reads and peeks of the decompressed data through one shared buffer. The unread bytes
 * lie between peek_start_ and peek_end_; both reading and peeking refill that range through
 * read_more, and a read drains it before decompressing more, so bytes come out in order.
 */
#include "io/compress.h"

#include <cerrno>
#include <cstring>

#include "io/compress_bz.h"
#include "io/compress_gz.h"
#include "io/compress_xz.h"

namespace {

const size_t kSniffSize = 14;

// Takes parent only when a format matches; otherwise the caller's pointer is untouched.
std::unique_ptr<compress> wrapper_for(const unsigned char *head, size_t length, std::unique_ptr<io_stream> &parent) {
  if (length >= 2 && head[0] == 0x1f && head[1] == 0x8b)
    return std::make_unique<compress_gz>(std::move(parent));
  if (length >= 3 && std::memcmp(head, "BZh", 3) == 0)
    return std::make_unique<compress_bz>(std::move(parent));
  if (compress_xz::bid_xz(head, length) > 0 || compress_xz::bid_lzma(head, length) > 0)
    return std::make_unique<compress_xz>(std::move(parent));
  return nullptr;
}

} // namespace

std::unique_ptr<compress> compress::decompress(std::unique_ptr<io_stream> &parent) {
  if (!parent)
    return nullptr;
  unsigned char head[kSniffSize];
  // Peeking leaves the bytes in parent, so the decompressor still sees its header, and an
  // unrecognised stream can be read from its start.
  int64_t got = parent->peek(head, sizeof head);
  if (got <= 0)
    return nullptr;
  std::unique_ptr<compress> wrapper = wrapper_for(head, static_cast<size_t>(got), parent);
  if (wrapper && wrapper->error()) {
    // The wrapper took parent when it was built; it is handed back before the wrapper is
    // destroyed.
    parent = std::move(wrapper->original_);
    return nullptr;
  }
  return wrapper;
}

compress::compress(std::unique_ptr<io_stream> parent) : original_(std::move(parent)) {}

int compress::set_mtime(time_t mtime) { return original_ ? original_->set_mtime(mtime) : 1; }

time_t compress::get_mtime() { return original_ ? original_->get_mtime() : 0; }

mode_t compress::get_permissions() { return original_ ? original_->get_permissions() : 0; }

size_t compress::take_peeked(unsigned char *out, size_t length) {
  size_t given = length < peek_end_ - peek_start_ ? length : peek_end_ - peek_start_;
  std::memcpy(out, peek_buffer_ + peek_start_, given);
  peek_start_ += given;
  // An emptied range returns to the front, which lets read refill the buffer from its first byte.
  if (peek_start_ == peek_end_)
    peek_start_ = peek_end_ = 0;
  return given;
}

int64_t compress::read(void *buffer, size_t length) {
  unsigned char *out = static_cast<unsigned char *>(buffer);
  // With 4 bytes held and 10 asked for, these 4 go out first and 6 remain wanted. At most one
  // read_more follows, so the count may fall short before the data ends.
  size_t given = take_peeked(out, length);
  if (given < length) {
    // The peek buffer is empty now.
    size_t wanted = length - given;
    int64_t more;
    if (wanted < kPeekSize) {
      // Small reads (a line read byte by byte) decompress a whole peek buffer at a time.
      more = read_more(peek_buffer_, kPeekSize);
      if (more > 0) {
        peek_end_ = static_cast<size_t>(more);
        more = static_cast<int64_t>(take_peeked(out + given, wanted));
      }
    } else {
      more = read_more(out + given, wanted);
    }
    // Peeked bytes are delivered even when decompressing further fails; the error shows next time.
    if (more < 0 && given == 0)
      return -1;
    if (more > 0)
      given += static_cast<size_t>(more);
  }
  delivered_ += static_cast<int64_t>(given);
  return static_cast<int64_t>(given);
}

int64_t compress::peek(void *buffer, size_t length) {
  if (length > kPeekSize) {
    set_error(ENOMEM);
    return -1;
  }
  // Moves the unread bytes to the front when too few are held, making room for the rest. Past this
  // point peek_end_ is below length only if peek_start_ is 0, so the loop can compare peek_end_
  // alone.
  if (peek_start_ > 0 && peek_end_ - peek_start_ < length) {
    std::memmove(peek_buffer_, peek_buffer_ + peek_start_, peek_end_ - peek_start_);
    peek_end_ -= peek_start_;
    peek_start_ = 0;
  }
  int64_t last = 0;
  while (peek_end_ < length) {
    last = read_more(peek_buffer_ + peek_end_, length - peek_end_);
    if (last <= 0)
      break;
    peek_end_ += static_cast<size_t>(last);
  }
  // With nothing held, the result is read_more's own: 0 at the end, negative on failure. Otherwise
  // the bytes gathered are given, even if fewer than asked.
  if (peek_end_ == peek_start_)
    return last;
  size_t given = length < peek_end_ - peek_start_ ? length : peek_end_ - peek_start_;
  std::memcpy(buffer, peek_buffer_ + peek_start_, given);
  return static_cast<int64_t>(given);
}
