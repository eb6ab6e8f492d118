/*
 * Connects in the constructor, then sends formatted text and receives through a line reader that
 * calls back into this object for its bytes. The socket handle doubles as the state: a failure
 * closes it, ok() turns false, and later sends and receives return -1 at once. The waits go
 * through one helper that records a timeout, which is how the code after it tells a silent peer
 * from a broken connection.
 */
#include "transports/tcp_connection.h"

#include <cstdarg>
#include <cstdio>

#include "frame/log.h"
#include "frame/system.h"
#include "transports/netio.h"
#include "transports/transfer_failure.h"

namespace {

void debug_output(const std::string &text) { system_debug_output(text.c_str()); }

// Why a connect failed, in words.
std::string connect_error_text(int error) {
  if (tcp_socket::refused(error))
    return "refused the connection";
  std::string text = system_error_text(static_cast<unsigned long>(error));
  // System messages may end in a full stop and a line break, which would spoil the parentheses
  // around the text.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  return "could not be connected to (" + (text.empty() ? "error " + std::to_string(error) : text) + ")";
}

} // namespace

// The reader's callback holds this object's address, so the object must stay where it was built.
// bounds_ is declared ahead of low_speed_ and is therefore set before it is used here.
TcpConnection::TcpConnection(const std::string &host, int port, const ConnectionBounds &bounds)
    : peer_name_(host + ":" + std::to_string(port)), bounds_(bounds), low_speed_(bounds_.low_speed_ms),
      reader_([this](char *buffer, size_t count) { return receive(buffer, count); }) {
  const std::optional<tcp_socket::Address> address =
      port < 1 || port > 65535 ? std::nullopt : tcp_socket::resolve(host, port);
  if (!address) {
    debug_output("Can't resolve `" + host + "'\n");
    TransferFailure() << "Can't resolve " << host;
    return;
  }
  socket_ = tcp_socket::open();
  if (socket_ == tcp_socket::kNone) {
    debug_output("Can't create socket, " + std::to_string(tcp_socket::last_error()));
    return;
  }
  const tcp_socket::Connect started = tcp_socket::start_connect(socket_, *address);
  bool connected = started == tcp_socket::Connect::Done;
  // The error is read right after the call that failed, before another system call can replace it.
  int error = started == tcp_socket::Connect::Failed ? tcp_socket::last_error() : 0;
  if (started == tcp_socket::Connect::Waiting) {
    const bool ready = wait_until_ready(true, bounds_.connect_ms);
    // Readiness alone does not prove a connection, since a refused connect can also end the wait.
    // After a timeout the socket may still hold no error, so both results are needed.
    error = tcp_socket::connect_error(socket_);
    connected = ready && error == 0;
  }
  if (!connected) {
    debug_output("Can't connect to " + peer_name_);
    if (timed_out_)
      TransferFailure() << peer_name_ << " did not accept a connection within " << bound_seconds(bounds_.connect_ms)
                        << " seconds";
    else
      TransferFailure() << peer_name_ << " " << connect_error_text(error);
    close();
  }
}

TcpConnection::~TcpConnection() { close(); }

void TcpConnection::close() {
  if (socket_ != tcp_socket::kNone)
    tcp_socket::close(socket_);
  // Clearing the handle makes ok() false and a second close harmless, such as the destructor's
  // after a failure.
  socket_ = tcp_socket::kNone;
}

bool TcpConnection::wait_until_ready(bool for_writing, uint32_t milliseconds) {
  const tcp_socket::Wait result = tcp_socket::wait(socket_, for_writing, milliseconds);
  if (result == tcp_socket::Wait::TimedOut)
    timed_out_ = true;
  return result == tcp_socket::Wait::Ready;
}

void TcpConnection::log_stall(const char *what) {
  TransferFailure() << peer_name_ << " " << what << " nothing for " << bound_seconds(bounds_.silence_ms) << " seconds";
}

int TcpConnection::send_text(const char *format, ...) {
  if (!ok())
    return -1;
  char text[kSendBufferSize];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  // vsnprintf returns the length the whole text needs, without its terminator: 1023 characters
  // fit, 1024 would be cut short and are refused. Nothing has been sent then, and the socket stays
  // open.
  if (length < 0 || length >= kSendBufferSize) {
    TransferFailure() << "Not sending a request line of " << length << " characters: at most "
                      << kSendBufferSize - 1 << " fit";
    return -1;
  }
  // A send may take only part of the text. Of 300 characters with 200 taken, the next round sends
  // the remaining 100. The silence bound applies to each wait anew, not to the whole text.
  int sent = 0;
  while (sent < length) {
    const int64_t result = tcp_socket::send_some(socket_, text + sent, static_cast<size_t>(length - sent));
    if (result > 0) {
      sent += static_cast<int>(result);
      continue;
    }
    if (result == tcp_socket::kWouldBlock && wait_until_ready(true, bounds_.silence_ms))
      continue;
    if (timed_out_)
      log_stall("took");
    close();
    return -1;
  }
  return 0;
}

std::optional<std::string> TcpConnection::read_line() {
  std::optional<std::string> line = reader_.read_line();
  // A failed receive has already closed the socket, so ok() keeps this from reporting on top of
  // it, and from reporting the same overrun again on a later call.
  if (!line && !reader_.overrun().empty() && ok()) {
    TransferFailure() << peer_name_ << " sent " << reader_.overrun();
    close();
  }
  return line;
}

int64_t TcpConnection::receive(char *buffer, size_t count) {
  for (;;) {
    if (!ok())
      return -1;
    const int64_t result = tcp_socket::receive_some(socket_, buffer, count);
    // Zero means the peer closed its side; it is passed on as a plain result, without closing the
    // socket here.
    if (result >= 0) {
      low_speed_.add(0, result);
      return result;
    }
    if (result != tcp_socket::kWouldBlock)
      break;
    // Checked only once nothing is left to receive, so bytes that have already arrived are still
    // delivered.
    if (low_speed_.exceeded()) {
      TransferFailure() << peer_name_ << " " << low_speed_.failure();
      timed_out_ = true;
      break;
    }
    const uint32_t left = low_speed_.wait_left();
    // The wait ends at whichever bound comes first. With 30000 ms of silence allowed and 12000 ms
    // left in the low-speed window, it lasts at most 12000 ms, and running out is then no silence
    // failure.
    const bool silence_first = bounds_.silence_ms <= left;
    const uint64_t started = tcp_socket::now_ms();
    const bool ready = wait_until_ready(false, silence_first ? bounds_.silence_ms : left);
    // Time spent waiting counts against the low-speed bound even when data arrived in the end.
    low_speed_.add(static_cast<uint32_t>(tcp_socket::now_ms() - started), 0);
    if (ready)
      continue;
    if (!timed_out_)
      break;
    if (silence_first) {
      log_stall("sent");
      break;
    }
    // The rest of the low-speed window ran out: the next round says so.
    timed_out_ = false;
  }
  close();
  return -1;
}

std::string TcpConnection::peer_address() const {
  const std::optional<tcp_socket::Address> peer = ok() ? tcp_socket::peer(socket_) : std::nullopt;
  if (!peer)
    return std::string();
  char text[16] = {};
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", peer->ip[0], peer->ip[1], peer->ip[2], peer->ip[3]);
  return text;
}
