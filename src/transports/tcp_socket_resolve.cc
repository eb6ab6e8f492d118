// The address lookup of TcpConnection: the same call on Winsock and on BSD sockets, only their
// headers differ.
#include "transports/tcp_socket.h"

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#endif

#include <cstring>

namespace tcp_socket {

std::optional<Address> resolve(const std::string &host, int port) {
  start();
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
    return std::nullopt;
  Address address = {};
  std::memcpy(address.ip, &reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr, 4);
  address.port = port;
  freeaddrinfo(found);
  return address;
}

} // namespace tcp_socket
