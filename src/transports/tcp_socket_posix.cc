// The socket calls of TcpConnection on BSD sockets.
#include "transports/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace tcp_socket {

namespace {

int descriptor(Handle socket) { return static_cast<int>(socket); }

// Must be given the result directly after the call, while errno still belongs to it. Zero passes
// through unchanged, which is how the end of a received stream reaches the caller.
int64_t moved(ssize_t result) {
  if (result >= 0)
    return result;
  return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kError;
}

} // namespace

void start() {}

Handle open() {
  // Both flags are set at creation: non-blocking so that connect, send and receive return at once,
  // close-on-exec so that a program started by this one does not inherit the socket.
  const int made = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  return made < 0 ? kNone : static_cast<Handle>(made);
}

void close(Handle socket) { ::close(descriptor(socket)); }

Connect start_connect(Handle socket, const Address &address) {
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(address.port));
  // The four bytes are already in network order and are copied as they are; only the port needs
  // converting.
  std::memcpy(&to.sin_addr, address.ip, 4);
  if (::connect(descriptor(socket), reinterpret_cast<sockaddr *>(&to), sizeof to) == 0)
    return Connect::Done;
  return errno == EINPROGRESS ? Connect::Waiting : Connect::Failed;
}

int connect_error(Handle socket) {
  int error = 0;
  socklen_t length = sizeof error;
  // Reading SO_ERROR also clears it, so a second query would no longer show why the connect
  // failed.
  if (getsockopt(descriptor(socket), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    return errno;
  return error;
}

Wait wait(Handle socket, bool for_writing, uint32_t milliseconds) {
  // A refused connect or a reset shows as an error or hang-up; the call that follows says which.
  pollfd watched = {descriptor(socket), static_cast<short>(for_writing ? POLLOUT : POLLIN), 0};
  // The deadline is fixed once, so signals cannot stretch the wait: of 5000 ms, an interruption
  // after 2000 leaves 3000 for the next poll. Past the deadline, poll gets 0 and only checks.
  const uint64_t until = now_ms() + milliseconds;
  for (;;) {
    const uint64_t now = now_ms();
    const int left = now >= until ? 0 : static_cast<int>(until - now);
    const int result = poll(&watched, 1, left);
    if (result > 0)
      return Wait::Ready;
    if (result == 0)
      return Wait::TimedOut;
    if (errno != EINTR)
      return Wait::Failed;
  }
}

int64_t send_some(Handle socket, const char *data, size_t count) {
  // A peer that went away must not end the process with SIGPIPE.
  return moved(::send(descriptor(socket), data, count, MSG_NOSIGNAL));
}

int64_t receive_some(Handle socket, char *buffer, size_t count) {
  return moved(::recv(descriptor(socket), buffer, count, 0));
}

std::optional<Address> peer(Handle socket) {
  sockaddr_in from = {};
  socklen_t length = sizeof from;
  if (getpeername(descriptor(socket), reinterpret_cast<sockaddr *>(&from), &length) != 0)
    return std::nullopt;
  Address address = {};
  std::memcpy(address.ip, &from.sin_addr, 4);
  address.port = ntohs(from.sin_port);
  return address;
}

int last_error() { return errno; }

bool refused(int error) { return error == ECONNREFUSED; }

uint64_t now_ms() {
  timespec now = {};
  // The monotonic clock does not jump when the system time is set, so the waits keep their length.
  // 2 s and 500000000 ns give 2500.
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

} // namespace tcp_socket
