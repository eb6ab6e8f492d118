// An in-memory stand-in for the socket calls of net/tcp_socket.h, linked into the session fuzz
// targets in the place of the real ones. Every socket receives from one script, whatever the
// socket, so the fuzzer's bytes are all that the servers say, in the order the client reads it.
// Nothing leaves the process: every name but kUnresolvableHost resolves to 127.0.0.1, every
// connect succeeds at once, and the clock is the script's own.
//
// The script is a series of steps, each a byte b and what follows it:
//   0: the peer closes (the receive returns 0); so does the end of the script
//   1: the peer says nothing until the wait runs out
//   2: the peer is slow: the wait returns after 20 seconds of the script's clock
//   3: the receive fails
//   b >= 4: the next b - 3 bytes arrive
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace memory_sockets {

const char kUnresolvableHost[] = "unresolvable.invalid";

// Starts a script; what was sent before is forgotten.
void start(const uint8_t *data, size_t size);
// Each text sent since start, one entry per send.
const std::vector<std::string> &sent();

} // namespace memory_sockets
