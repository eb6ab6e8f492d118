#include "net/tcp_connection_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "frame/log.h"
#include "frame/system.h"
#include "net/netio.h"

namespace {

void start_winsock() {
  static std::once_flag started;
  std::call_once(started, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
}

void debug_output(const std::string &text) { system_debug_output(text.c_str()); }

// The first IPv4 address of host; false when it has none.
bool resolve(const std::string &host, int port, sockaddr_in &address) {
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
    return false;
  address = *reinterpret_cast<const sockaddr_in *>(found->ai_addr);
  freeaddrinfo(found);
  return true;
}

} // namespace

TcpConnection::TcpConnection(const std::string &host, int port)
    : peer_name_(host + ":" + std::to_string(port)), reader_([this](char *buffer, size_t count) { return receive(buffer, count); }) {
  start_winsock();
  sockaddr_in address = {};
  if (port < 1 || port > 65535 || !resolve(host, port, address)) {
    debug_output("Can't resolve `" + host + "'\n");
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
  if (!connected && WSAGetLastError() == WSAEWOULDBLOCK && wait_until_ready(true, kConnectTimeoutSeconds)) {
    int error = 0;
    int length = sizeof error;
    connected = getsockopt(socket_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &length) == 0 && error == 0;
  }
  if (!connected) {
    debug_output("Can't connect to " + peer_name_);
    if (timed_out_)
      Log(LogLevel::Plain) << peer_name_ << " did not accept a connection within " << kConnectTimeoutSeconds
                           << " seconds" << end_log;
    close();
  }
}

TcpConnection::~TcpConnection() { close(); }

void TcpConnection::close() {
  if (socket_ != kNoSocket)
    closesocket(socket_);
  socket_ = kNoSocket;
}

bool TcpConnection::wait_until_ready(bool for_writing, int seconds) {
  fd_set ready, failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(socket_, &ready);
  FD_SET(socket_, &failed);
  timeval bound = {seconds, 0};
  const int result = select(0, for_writing ? nullptr : &ready, for_writing ? &ready : nullptr, &failed, &bound);
  if (result == 0)
    timed_out_ = true;
  return result > 0 && FD_ISSET(socket_, &ready);
}

void TcpConnection::log_stall(const char *what) {
  Log(LogLevel::Plain) << peer_name_ << " " << what << " nothing for " << kTransferTimeoutSeconds << " seconds"
                       << end_log;
}

int TcpConnection::send_text(const char *format, ...) {
  if (!ok())
    return -1;
  char text[kSendBufferSize];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length < 0 || length >= kSendBufferSize) {
    Log(LogLevel::Plain) << "Not sending a request line of " << length << " characters: at most "
                         << kSendBufferSize - 1 << " fit" << end_log;
    return -1;
  }
  int sent = 0;
  while (sent < length) {
    const int result = ::send(socket_, text + sent, length - sent, 0);
    if (result > 0) {
      sent += result;
      continue;
    }
    if (result == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK &&
        wait_until_ready(true, kTransferTimeoutSeconds))
      continue;
    if (timed_out_)
      log_stall("took");
    close();
    return -1;
  }
  return 0;
}

int64_t TcpConnection::receive(char *buffer, size_t count) {
  for (;;) {
    if (!ok())
      return -1;
    const int limit = count > 0x7fffffff ? 0x7fffffff : static_cast<int>(count);
    const int result = ::recv(socket_, buffer, limit, 0);
    if (result >= 0)
      return result;
    if (WSAGetLastError() == WSAEWOULDBLOCK && wait_until_ready(false, kTransferTimeoutSeconds))
      continue;
    if (timed_out_)
      log_stall("sent");
    close();
    return -1;
  }
}

std::string TcpConnection::peer_address() const {
  sockaddr_in peer = {};
  int length = sizeof peer;
  if (!ok() || getpeername(socket_, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
    return std::string();
  char text[INET_ADDRSTRLEN] = {};
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&peer.sin_addr);
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}
