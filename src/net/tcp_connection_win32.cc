/*
 * Opens an IPv4 TCP connection and moves text and bytes over it, with a bound on each wait for
 * connecting, sending and receiving. The constructor resolves and connects; a failed connect or
 * transfer closes the socket, and later calls test ok() before they use it. The waits go through
 * wait_until_ready, which sets timed_out_ so that callers can tell a silent peer from a socket
 * error. Lines come from reader_, which draws its bytes through receive, and receive also feeds
 * low_speed_ to end transfers that stay too slow.
 */
#include "net/tcp_connection.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "frame/log.h"
#include "frame/system.h"
#include "net/netio.h"
#include "net/transfer_failure.h"

namespace {

// Winsock has to be started before the first lookup or socket call. call_once makes threads that
// arrive together wait until the startup is done.
void start_winsock() {
  static std::once_flag started;
  std::call_once(started, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
}

void debug_output(const std::string &text) { system_debug_output(text.c_str()); }

// Why a connect failed, in words.
std::string connect_error_text(int error) {
  if (error == WSAECONNREFUSED)
    return "refused the connection";
  std::string text = system_error_text(static_cast<unsigned long>(error));
  // Trailing line breaks and full stops are cut so that the text fits inside the parentheses; if
  // nothing is left, the error number stands in for it.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  return "could not be connected to (" + (text.empty() ? "error " + std::to_string(error) : text) + ")";
}

// The first IPv4 address of host; false when it has none.
bool resolve(const std::string &host, int port, sockaddr_in &address) {
  addrinfo hints = {};
  // Asking for AF_INET alone is what makes the cast of ai_addr to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
    return false;
  // Copied out before freeaddrinfo releases the list that it lies in.
  address = *reinterpret_cast<const sockaddr_in *>(found->ai_addr);
  freeaddrinfo(found);
  return true;
}

} // namespace

// The lambda given to reader_ holds this, so the reader only works while the connection stays at
// the same address.
TcpConnection::TcpConnection(const std::string &host, int port)
    : peer_name_(host + ":" + std::to_string(port)), low_speed_(static_cast<uint32_t>(low_speed_seconds) * 1000),
      reader_([this](char *buffer, size_t count) { return receive(buffer, count); }) {
  start_winsock();
  sockaddr_in address = {};
  // The range test comes first, so a port such as 0 fails without a lookup.
  if (port < 1 || port > 65535 || !resolve(host, port, address)) {
    debug_output("Can't resolve `" + host + "'\n");
    TransferFailure() << "Can't resolve " << host;
    return;
  }
  socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket_ == kNoSocket) {
    debug_output("Can't create socket, " + std::to_string(WSAGetLastError()));
    return;
  }
  // Non-blocking from here on, so that no wait can outlast its bound.
  u_long non_blocking = 1;
  ioctlsocket(socket_, FIONBIO, &non_blocking);
  bool connected = ::connect(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
  int error = connected ? 0 : WSAGetLastError();
  // A non-blocking connect that is still under way reports WSAEWOULDBLOCK; other errors are final
  // and skip the wait.
  if (error == WSAEWOULDBLOCK) {
    // A refused connect shows as an exception of the socket, not as writable.
    const bool ready = wait_until_ready(true, kConnectTimeoutSeconds * 1000);
    int length = sizeof error;
    // SO_ERROR replaces WSAEWOULDBLOCK with the outcome of the connect. One that is still pending
    // has no error yet, so connected needs ready as well.
    if (getsockopt(socket_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &length) != 0)
      error = WSAGetLastError();
    connected = ready && error == 0;
  }
  if (!connected) {
    debug_output("Can't connect to " + peer_name_);
    if (timed_out_)
      TransferFailure() << peer_name_ << " did not accept a connection within " << kConnectTimeoutSeconds
                        << " seconds";
    else
      TransferFailure() << peer_name_ << " " << connect_error_text(error);
    close();
  }
}

TcpConnection::~TcpConnection() { close(); }

void TcpConnection::close() {
  if (socket_ != kNoSocket)
    closesocket(socket_);
  // Resetting the handle lets close run twice, as when the destructor follows a failure.
  socket_ = kNoSocket;
}

// True only when the socket is ready in the direction asked for. On false, timed_out_ tells a wait
// that ran out from a failed socket or select; it is set here but not cleared, so a caller that
// carries on has to clear it.
bool TcpConnection::wait_until_ready(bool for_writing, uint32_t milliseconds) {
  fd_set ready, failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(socket_, &ready);
  FD_SET(socket_, &failed);
  // select takes seconds and microseconds: 1500 ms becomes 1 and 500000.
  timeval bound = {static_cast<long>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000};
  const int result = select(0, for_writing ? nullptr : &ready, for_writing ? &ready : nullptr, &failed, &bound);
  if (result == 0)
    timed_out_ = true;
  return result > 0 && FD_ISSET(socket_, &ready);
}

void TcpConnection::log_stall(const char *what) {
  TransferFailure() << peer_name_ << " " << what << " nothing for " << kTransferTimeoutSeconds << " seconds";
}

// Returns 0 once the whole text is handed to the socket, otherwise -1. A text that does not fit
// leaves the connection open, since nothing went out; a failed send closes it, since part of the
// line may have gone.
int TcpConnection::send_text(const char *format, ...) {
  if (!ok())
    return -1;
  char text[kSendBufferSize];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  // vsnprintf returns the length the full text needs without its terminator, so a length equal to
  // the buffer size has already been cut.
  if (length < 0 || length >= kSendBufferSize) {
    TransferFailure() << "Not sending a request line of " << length << " characters: at most "
                      << kSendBufferSize - 1 << " fit";
    return -1;
  }
  int sent = 0;
  while (sent < length) {
    const int result = ::send(socket_, text + sent, length - sent, 0);
    if (result > 0) {
      // send may take only a part: if 60 of 100 bytes go out, the next round offers the last 40.
      sent += result;
      continue;
    }
    if (result == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK &&
        wait_until_ready(true, kTransferTimeoutSeconds * 1000))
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
  // ok() is tested so that a connection which receive has closed and reported is not reported a
  // second time.
  if (!line && !reader_.overrun().empty() && ok()) {
    TransferFailure() << peer_name_ << " sent " << reader_.overrun();
    close();
  }
  return line;
}

// Returns the number of bytes read, 0 when the peer has ended its side, or -1 with the socket
// closed. It tries recv first and waits only when no data is there.
int64_t TcpConnection::receive(char *buffer, size_t count) {
  const uint32_t silence_ms = static_cast<uint32_t>(kTransferTimeoutSeconds) * 1000;
  for (;;) {
    if (!ok())
      return -1;
    const int limit = count > 0x7fffffff ? 0x7fffffff : static_cast<int>(count);
    const int result = ::recv(socket_, buffer, limit, 0);
    if (result >= 0) {
      // Bytes are added with no time and waits with no bytes, so time the caller spends between
      // calls does not count as slowness.
      low_speed_.add(0, result);
      return result;
    }
    if (WSAGetLastError() != WSAEWOULDBLOCK)
      break;
    if (low_speed_.exceeded()) {
      TransferFailure() << peer_name_ << " " << low_speed_failure();
      timed_out_ = true;
      break;
    }
    // The wait is bounded by whichever limit ends first. If silence_ms were 30000 and left 5000,
    // it would last 5000 ms and then loop to ask low_speed_ again; on a tie the silence limit
    // decides.
    const uint32_t left = low_speed_.wait_left();
    const bool silence_first = silence_ms <= left;
    const ULONGLONG started = GetTickCount64();
    const bool ready = wait_until_ready(false, silence_first ? silence_ms : left);
    low_speed_.add(static_cast<uint32_t>(GetTickCount64() - started), 0);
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
  sockaddr_in peer = {};
  int length = sizeof peer;
  if (!ok() || getpeername(socket_, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
    return std::string();
  char text[INET_ADDRSTRLEN] = {};
  // sin_addr is in network byte order, so its bytes lie in memory in the order they are printed,
  // whatever the machine's own order.
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&peer.sin_addr);
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}
