#include "io/io_stream_memory.h"

#include <cerrno>
#include <cstring>
#include <new>

int64_t io_stream_memory::write(const void *buffer, size_t length) {
  if (length == 0)
    return 0;
  Piece piece{std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[length]), length};
  if (!piece.bytes) {
    errno_ = ENOMEM;
    return -1;
  }
  std::memcpy(piece.bytes.get(), buffer, length);
  pieces_.push_back(std::move(piece));
  length_ += static_cast<int64_t>(length);
  // Writes append whatever the cursor, and the cursor follows them to the end: a position behind
  // the cursor would make the next read run past the last piece.
  position_ = length_;
  piece_ = pieces_.size() - 1;
  offset_ = length;
  return static_cast<int64_t>(length);
}

int64_t io_stream_memory::read(void *buffer, size_t length) {
  if (length == 0 || position_ >= length_)
    return 0;
  unsigned char *out = static_cast<unsigned char *>(buffer);
  size_t copied = 0;
  while (copied < length && position_ < length_) {
    if (offset_ == pieces_[piece_].length) {
      ++piece_;
      offset_ = 0;
      continue;
    }
    size_t take = pieces_[piece_].length - offset_;
    if (take > length - copied)
      take = length - copied;
    std::memcpy(out + copied, pieces_[piece_].bytes.get() + offset_, take);
    copied += take;
    offset_ += take;
    position_ += static_cast<int64_t>(take);
  }
  return static_cast<int64_t>(copied);
}

int64_t io_stream_memory::peek(void *buffer, size_t length) {
  size_t piece = piece_, offset = offset_;
  int64_t position = position_;
  int64_t result = read(buffer, length);
  piece_ = piece;
  offset_ = offset;
  position_ = position;
  return result;
}

int io_stream_memory::seek(int64_t offset, io_stream_seek_t whence) {
  if (whence != IO_SEEK_SET) {
    errno_ = EINVAL;
    return -1;
  }
  piece_ = 0;
  offset_ = 0;
  position_ = 0;
  int64_t skip = offset < length_ ? offset : length_;
  while (skip > 0) {
    size_t available = pieces_[piece_].length - offset_;
    if (static_cast<int64_t>(available) > skip) {
      offset_ += static_cast<size_t>(skip);
      position_ += skip;
      break;
    }
    position_ += static_cast<int64_t>(available);
    skip -= static_cast<int64_t>(available);
    if (piece_ + 1 < pieces_.size()) {
      ++piece_;
      offset_ = 0;
    } else {
      offset_ = pieces_[piece_].length;
    }
  }
  return 0;
}
