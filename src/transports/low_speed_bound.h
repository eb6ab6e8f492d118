// The low-speed bound of a connection: a peer that keeps sending a byte now and then never lets
// the bound on a silent wait run out, so a connection that brings less than kLowSpeedBytes in
// kLowSpeedSeconds of waiting fails as well. Only time spent waiting for the peer counts.
#pragma once

#include <cstdint>
#include <string>

const int64_t kLowSpeedBytes = 1024;
// Tests shorten it through the connection bounds (tcp_connection.h).
const int kLowSpeedSeconds = 60;

// A bound for the log, in seconds: "30", or "0.25" for a bound a test shortened.
std::string bound_seconds(uint32_t milliseconds);

class LowSpeedBound {
public:
  explicit LowSpeedBound(uint32_t window_ms);
  // The longest the next wait may last before the bound runs out, in milliseconds.
  uint32_t wait_left() const { return waited_ms_ >= window_ms_ ? 0 : window_ms_ - waited_ms_; }
  // A wait of waited_ms brought bytes (0 when none came). Once kLowSpeedBytes have come, the
  // window starts again.
  void add(uint32_t waited_ms, int64_t bytes);
  // The window is over and less than kLowSpeedBytes came in it.
  bool exceeded() const { return waited_ms_ >= window_ms_; }
  // "sent less than 1024 bytes in 60 seconds", after the peer's name in the log.
  std::string failure() const;

private:
  const uint32_t window_ms_;
  uint32_t waited_ms_ = 0;
  int64_t received_ = 0;
};
