#include "transports/line_reader.h"

#include <algorithm>
#include <cstring>

void LineReader::drop_consumed() {
  if (consumed_ == 0)
    return;
  std::memmove(buffer_.data(), buffer_.data() + consumed_, filled_ - consumed_);
  filled_ -= consumed_;
  consumed_ = 0;
}

bool LineReader::within_bounds(size_t line_bytes) {
  if (line_bytes > kMaxLineBytes)
    overrun_ = "a line longer than " + std::to_string(kMaxLineBytes) + " bytes";
  else if (head_bytes_ + line_bytes > kMaxHeadBytes)
    overrun_ = "a reply head longer than " + std::to_string(kMaxHeadBytes) + " bytes";
  return overrun_.empty();
}

std::optional<std::string> LineReader::read_line() {
  if (!overrun_.empty())
    return std::nullopt;
  if (buffer_.empty())
    buffer_.resize(kBufferSize);
  // Bytes of an over-long line already skipped on the way to its line feed.
  size_t dropped = 0;
  size_t searched = 0;
  for (;;) {
    drop_consumed();
    const char *start = buffer_.data();
    const char *feed = static_cast<const char *>(std::memchr(start + searched, '\n', filled_ - searched));
    if (feed) {
      const size_t taken = feed - start + 1;
      if (!within_bounds(dropped + taken))
        return std::nullopt;
      head_bytes_ += dropped + taken;
      consumed_ = taken;
      searched = 0;
      if (dropped > 0) {
        dropped = 0;
        continue;
      }
      size_t length = feed - start;
      while (length > 0 && start[length - 1] == '\r')
        --length;
      return std::string(start, length);
    }
    searched = filled_;
    if (filled_ == kBufferSize) {
      dropped += filled_;
      if (!within_bounds(dropped))
        return std::nullopt;
      consumed_ = filled_;
      searched = 0;
      continue;
    }
    const int64_t received = receive_(buffer_.data() + filled_, kBufferSize - filled_);
    if (received <= 0) {
      std::string rest = dropped > 0 ? std::string() : std::string(start, filled_);
      head_bytes_ += dropped + filled_;
      consumed_ = filled_;
      if (rest.empty())
        return std::nullopt;
      return rest;
    }
    filled_ += static_cast<size_t>(received);
  }
}

int64_t LineReader::read_bytes(char *buffer, size_t count) {
  const size_t buffered = std::min(count, filled_ - consumed_);
  if (buffered > 0) {
    std::memcpy(buffer, buffer_.data() + consumed_, buffered);
    consumed_ += buffered;
  }
  size_t delivered = buffered;
  int64_t received = 0;
  while (delivered < count) {
    received = receive_(buffer + delivered, count - delivered);
    if (received <= 0)
      break;
    delivered += static_cast<size_t>(received);
  }
  return delivered > 0 ? static_cast<int64_t>(delivered) : received;
}
