#include "transports/low_speed_bound.h"

std::string bound_seconds(uint32_t milliseconds) {
  std::string text = std::to_string(milliseconds / 1000);
  if (milliseconds % 1000 != 0) {
    std::string fraction = std::to_string(1000 + milliseconds % 1000).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text += "." + fraction;
  }
  return text;
}

std::string LowSpeedBound::failure() const {
  return "sent less than " + std::to_string(kLowSpeedBytes) + " bytes in " + bound_seconds(window_ms_) + " seconds";
}

LowSpeedBound::LowSpeedBound(uint32_t window_ms) : window_ms_(window_ms) {}

void LowSpeedBound::add(uint32_t waited_ms, int64_t bytes) {
  received_ += bytes;
  if (received_ >= kLowSpeedBytes) {
    received_ = 0;
    waited_ms_ = 0;
    return;
  }
  waited_ms_ = waited_ms > window_ms_ - waited_ms_ ? window_ms_ : waited_ms_ + waited_ms;
}
