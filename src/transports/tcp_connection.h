// One IPv4 stream connection, as the HTTP and FTP transports use it, over the socket calls of
// tcp_socket.h: every wait is bounded (see ConnectionBounds, netio.h), and a wait that runs out closes the
// socket and counts as an error. Each failure is reported as a TransferFailure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "transports/line_reader.h"
#include "transports/low_speed_bound.h"
#include "transports/netio.h"
#include "transports/tcp_socket.h"

class TcpConnection {
public:
  // Connects at once, every wait within bounds; ok() tells whether that worked.
  TcpConnection(const std::string &host, int port, const ConnectionBounds &bounds);
  ~TcpConnection();
  TcpConnection(const TcpConnection &) = delete;
  TcpConnection &operator=(const TcpConnection &) = delete;

  bool ok() const { return socket_ != tcp_socket::kNone; }
  // Whether the connect, a send or a receive ran out of time (the low-speed bound included): the
  // peer is then taken for dead.
  bool timed_out() const { return timed_out_; }

  // Formats into a buffer of 1024 characters and sends the text whole. A text that does not fit
  // is refused with a log line (it is not logged itself: it may carry a password). -1 on an
  // error, which closes the socket, else 0.
  int send_text(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // See LineReader; a line or head past its bound is reported, and closes the connection.
  std::optional<std::string> read_line();
  void start_head() { reader_.start_head(); }
  int64_t read_bytes(char *buffer, size_t count) { return reader_.read_bytes(buffer, count); }

  // The peer's dotted IPv4 address; empty when not connected.
  std::string peer_address() const;

private:
  static const int kSendBufferSize = 1024;

  // One receive of at most count bytes, waiting for no longer than the transfer bound.
  int64_t receive(char *buffer, size_t count);
  // Waits until the socket can be read (or written); false when the bound ran out (timed_out is
  // then set) or on an error.
  bool wait_until_ready(bool for_writing, uint32_t milliseconds);
  // Logs that the peer made no progress for the transfer bound.
  void log_stall(const char *what);
  void close();

  // "host:port", for the log.
  const std::string peer_name_;
  const ConnectionBounds bounds_;
  tcp_socket::Handle socket_ = tcp_socket::kNone;
  bool timed_out_ = false;
  LowSpeedBound low_speed_;
  LineReader reader_;
};
