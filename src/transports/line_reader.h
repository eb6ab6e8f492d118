// The receiving side of a connection: a small buffer that hands out lines (HTTP headers, FTP
// replies) and then raw bytes (bodies). The socket is behind a receive function, so these rules
// are the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class LineReader {
public:
  // Up to count bytes into buffer: the number received, 0 when the peer closed, negative on an
  // error (a timeout included).
  using Receive = std::function<int64_t(char *buffer, size_t count)>;
  // At most this many bytes are buffered, so a line has at most kBufferSize - 1 bytes before its
  // line feed.
  static const size_t kBufferSize = 1024;
  // A peer that sends bytes without a line end for ever must not hold the reader: a line of more
  // bytes than this (its line end included), or more line bytes than kMaxHeadBytes since
  // start_head, ends the reading of lines.
  static const size_t kMaxLineBytes = size_t(8) << 10;
  static const size_t kMaxHeadBytes = size_t(64) << 10;

  explicit LineReader(Receive receive) : receive_(std::move(receive)) {}

  // The next line without its line end (the line feed and any carriage returns before it). A last
  // line without a line feed is handed out as it is. A longer line than the buffer holds is
  // dropped whole, so that its tail is never taken for a line of its own. None at the end of the
  // data, on an error, and from a bound on (see overrun).
  std::optional<std::string> read_line();
  // A new reply head begins: kMaxHeadBytes counts from here.
  void start_head() { head_bytes_ = 0; }
  // Which bound read_line ran past, in words ("a line longer than 8192 bytes"); empty while none.
  const std::string &overrun() const { return overrun_; }

  // The buffered bytes not yet handed out, then receives until count bytes have arrived, the peer
  // closed or an error occurred: the number of bytes delivered when more than 0, else the last
  // receive result (0 at the end, negative on an error).
  int64_t read_bytes(char *buffer, size_t count);

private:
  void drop_consumed();
  // Counts bytes of the current line against both bounds; false (overrun set) past one of them.
  bool within_bounds(size_t line_bytes);

  Receive receive_;
  // Made on the first read: a connection that is only written to never needs it.
  std::vector<char> buffer_;
  size_t filled_ = 0;
  size_t consumed_ = 0;
  size_t head_bytes_ = 0;
  std::string overrun_;
};
