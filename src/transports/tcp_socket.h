// The few socket calls a TcpConnection makes, implemented once on Winsock (tcp_socket_win32.cc)
// and once on BSD sockets (tcp_socket_posix.cc), but for the address lookup, which is the same
// call on both (tcp_socket_resolve.cc). Sockets are IPv4 streams, non-blocking from their
// creation, so that no call waits longer than the wait it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tcp_socket {

// Winsock's SOCKET or a file descriptor; kNone when there is none.
using Handle = uintptr_t;
const Handle kNone = ~Handle(0);

struct Address {
  unsigned char ip[4];
  int port;
};

// Readies the system's sockets for their first use (Winsock's start; nothing on BSD sockets). Safe
// to call from any thread, any number of times.
void start();

// The first IPv4 address of host; none when it has none.
std::optional<Address> resolve(const std::string &host, int port);

// A new non-blocking stream socket, or kNone (last_error says why).
Handle open();
void close(Handle socket);

enum class Connect { Done, Waiting, Failed };
Connect start_connect(Handle socket, const Address &address);
// After the wait for a connect: 0 when it succeeded, else why it failed.
int connect_error(Handle socket);

enum class Wait { Ready, TimedOut, Failed };
// Waits until the socket can be read (or written), at most milliseconds.
Wait wait(Handle socket, bool for_writing, uint32_t milliseconds);

// What send_some and receive_some return when they moved nothing.
const int64_t kWouldBlock = -2;
const int64_t kError = -1;
// At most count bytes, without waiting: the number moved (0 from receive_some: the peer
// closed), kWouldBlock or kError.
int64_t send_some(Handle socket, const char *data, size_t count);
int64_t receive_some(Handle socket, char *buffer, size_t count);

std::optional<Address> peer(Handle socket);

// The error of the last call that failed on this thread.
int last_error();
// Whether a connect failed because the peer refused it.
bool refused(int error);

// A clock for the waits, in milliseconds.
uint64_t now_ms();

} // namespace tcp_socket
