// The socket calls of TcpConnection on Winsock.
#include "transports/tcp_socket.h"

#include <winsock2.h>

#include <cstring>
#include <mutex>

namespace tcp_socket {

void start() {
  static std::once_flag started;
  // Threads that arrive during the first call wait until it has finished, so none goes on to use
  // Winsock before it is started.
  std::call_once(started, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
}

namespace {

// Winsock takes the count as an int. A larger one is cut to 2147483647, and the caller learns from
// the result how much was moved.
int clamp(size_t count) { return count > 0x7fffffff ? 0x7fffffff : static_cast<int>(count); }

} // namespace

Handle open() {
  start();
  const SOCKET made = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (made == INVALID_SOCKET)
    return kNone;
  u_long non_blocking = 1;
  // In this mode connect, send and receive return at once, and the time limits are left to wait().
  ioctlsocket(made, FIONBIO, &non_blocking);
  return made;
}

void close(Handle socket) { closesocket(socket); }

Connect start_connect(Handle socket, const Address &address) {
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u_short>(address.port));
  std::memcpy(&to.sin_addr, address.ip, 4);
  if (::connect(socket, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0)
    return Connect::Done;
  // Winsock reports a non-blocking connect under way as WSAEWOULDBLOCK, where BSD sockets say
  // EINPROGRESS.
  return WSAGetLastError() == WSAEWOULDBLOCK ? Connect::Waiting : Connect::Failed;
}

int connect_error(Handle socket) {
  int error = 0;
  int length = sizeof error;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &length) != 0)
    return WSAGetLastError();
  return error;
}

Wait wait(Handle socket, bool for_writing, uint32_t milliseconds) {
  // A refused connect shows as an exception of the socket, not as writable.
  fd_set ready, failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(socket, &ready);
  // Watched as well so that a refused connect ends the wait early instead of using up the whole
  // bound.
  FD_SET(socket, &failed);
  // Seconds and microseconds: 2500 ms become 2 and 500000.
  timeval bound = {static_cast<long>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000};
  // Winsock ignores the first argument. The sets are rewritten to hold just the sockets that met
  // their condition.
  const int result = select(0, for_writing ? nullptr : &ready, for_writing ? &ready : nullptr, &failed, &bound);
  if (result == 0)
    return Wait::TimedOut;
  // A positive result may come from the exception set alone, which counts as Failed; connect_error
  // can then tell the reason.
  return result > 0 && FD_ISSET(socket, &ready) ? Wait::Ready : Wait::Failed;
}

int64_t send_some(Handle socket, const char *data, size_t count) {
  const int result = ::send(socket, data, clamp(count), 0);
  if (result >= 0)
    return result;
  return WSAGetLastError() == WSAEWOULDBLOCK ? kWouldBlock : kError;
}

int64_t receive_some(Handle socket, char *buffer, size_t count) {
  const int result = ::recv(socket, buffer, clamp(count), 0);
  if (result >= 0)
    return result;
  return WSAGetLastError() == WSAEWOULDBLOCK ? kWouldBlock : kError;
}

std::optional<Address> peer(Handle socket) {
  sockaddr_in from = {};
  int length = sizeof from;
  if (getpeername(socket, reinterpret_cast<sockaddr *>(&from), &length) != 0)
    return std::nullopt;
  Address address = {};
  std::memcpy(address.ip, &from.sin_addr, 4);
  address.port = ntohs(from.sin_port);
  return address;
}

int last_error() { return WSAGetLastError(); }

bool refused(int error) { return error == WSAECONNREFUSED; }

// Milliseconds since the system started, in 64 bits, so the count does not wrap in practice. It
// advances in steps of several milliseconds, and a short wait can measure as 0.
uint64_t now_ms() { return GetTickCount64(); }

} // namespace tcp_socket
