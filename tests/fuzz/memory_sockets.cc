/*
 * Answers the client's socket calls from one script held in file-level state that all handles
 * share. receive_some decodes the steps; for a delay it returns kWouldBlock and leaves a note in
 * pending, which the next wait uses up to choose between ready and timed out. Only wait moves the
 * clock, so time-outs cost no real time.
 */
#include "memory_sockets.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "transports/tcp_socket.h"

namespace {

const uint8_t kClose = 0;
const uint8_t kSilence = 1;
const uint8_t kSlow = 2;
const uint8_t kFail = 3;
const uint32_t kSlowMs = 20000;

const uint8_t *script = nullptr;
size_t script_left = 0;
// The bytes of the current data step not yet received.
size_t step_left = 0;
// What the next wait does, set by the step that made the receive wait.
enum class Pending { None, Silence, Slow } pending = Pending::None;
uint64_t clock_ms = 0;
tcp_socket::Handle next_handle = 1;
// Sockets whose peer closed: they receive nothing more.
std::set<tcp_socket::Handle> closed_by_peer;
std::vector<std::string> sent_texts;

} // namespace

namespace memory_sockets {

// Keeps only the pointer, so data must outlive the session. The clock and the handle counter run
// on from one script to the next.
void start(const uint8_t *data, size_t size) {
  script = data;
  script_left = size;
  step_left = 0;
  pending = Pending::None;
  closed_by_peer.clear();
  sent_texts.clear();
}

const std::vector<std::string> &sent() { return sent_texts; }

} // namespace memory_sockets

namespace tcp_socket {

std::optional<Address> resolve(const std::string &host, int port) {
  if (host == memory_sockets::kUnresolvableHost)
    return std::nullopt;
  return Address{{127, 0, 0, 1}, port};
}

Handle open() { return next_handle++; }

void close(Handle) {}

Connect start_connect(Handle, const Address &) { return Connect::Done; }

int connect_error(Handle) { return 0; }

Wait wait(Handle, bool for_writing, uint32_t milliseconds) {
  // A wait for writing is ready at once, but still drops a pending delay.
  const Pending what = for_writing ? Pending::None : pending;
  pending = Pending::None;
  if (what == Pending::Silence) {
    clock_ms += milliseconds;
    return Wait::TimedOut;
  }
  if (what == Pending::Slow) {
    // A 5000 ms wait times out and uses up the step, so the next wait is ready; a 30000 ms wait is
    // ready after 20000.
    if (milliseconds < kSlowMs) {
      clock_ms += milliseconds;
      return Wait::TimedOut;
    }
    clock_ms += kSlowMs;
  }
  return Wait::Ready;
}

int64_t send_some(Handle, const char *data, size_t count) {
  // Takes the whole text, so there are no partial sends to retry.
  sent_texts.emplace_back(data, count);
  return static_cast<int64_t>(count);
}

int64_t receive_some(Handle socket, char *buffer, size_t count) {
  if (closed_by_peer.count(socket))
    return 0;
  if (step_left == 0) {
    const uint8_t step = script_left == 0 ? kClose : *script++;
    if (script_left > 0)
      --script_left;
    switch (step) {
    case kClose:
      closed_by_peer.insert(socket);
      return 0;
    case kSilence:
      pending = Pending::Silence;
      return kWouldBlock;
    case kSlow:
      pending = Pending::Slow;
      return kWouldBlock;
    case kFail:
      // The socket is not marked closed: another receive goes on with the next step.
      return kError;
    default:
      // Step byte 10 announces 7 bytes, or 4 if only 4 remain.
      step_left = std::min<size_t>(step - kFail, script_left);
      if (step_left == 0) {
        closed_by_peer.insert(socket);
        return 0;
      }
    }
  }
  // What does not fit in buffer stays in step_left for the next receive, on whichever open socket
  // that comes.
  const size_t n = std::min(count, step_left);
  std::memcpy(buffer, script, n);
  script += n;
  script_left -= n;
  step_left -= n;
  return static_cast<int64_t>(n);
}

std::optional<Address> peer(Handle) { return Address{{127, 0, 0, 1}, 0}; }

int last_error() { return 0; }

bool refused(int) { return false; }

uint64_t now_ms() { return clock_ms; }

} // namespace tcp_socket
