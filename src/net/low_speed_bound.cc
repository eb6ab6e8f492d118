/*
 * Counts waiting time against bytes received, starting both afresh once kLowSpeedBytes have come.
 */
#include "net/low_speed_bound.h"

int low_speed_seconds = 60;

std::string low_speed_failure() {
  return "sent less than " + std::to_string(kLowSpeedBytes) + " bytes in " + std::to_string(low_speed_seconds) +
         " seconds";
}

LowSpeedBound::LowSpeedBound(uint32_t window_ms) : window_ms_(window_ms) {}

void LowSpeedBound::add(uint32_t waited_ms, int64_t bytes) {
  received_ += bytes;
  if (received_ >= kLowSpeedBytes) {
    received_ = 0;
    waited_ms_ = 0;
    return;
  }
  // Comparing with what is left of the window avoids overflow: 50000 of 60000 plus 20000 gives
  // 60000.
  waited_ms_ = waited_ms > window_ms_ - waited_ms_ ? window_ms_ : waited_ms_ + waited_ms;
}
