#include "gui/chooser_placement.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint32_t *fields(ChooserPlacement &p) { return &p.length; }
const uint32_t *fields(const ChooserPlacement &p) { return &p.length; }
const int kFields = 11;

static_assert(sizeof(ChooserPlacement) == kFields * sizeof(uint32_t), "the record has eleven 32-bit fields");

// A decimal number that fits 32 bits either as unsigned (as stored) or as signed.
bool parse_field(const std::string &text, uint32_t &value) {
  if (text.empty())
    return false;
  size_t at = text[0] == '-' ? 1 : 0;
  if (at == text.size())
    return false;
  for (size_t i = at; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9')
      return false;
  errno = 0;
  const long long number = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || number > 4294967295LL || number < -2147483648LL)
    return false;
  value = static_cast<uint32_t>(number);
  return true;
}

} // namespace

bool ChooserPlacement::operator==(const ChooserPlacement &other) const {
  return std::memcmp(fields(*this), fields(other), sizeof(ChooserPlacement)) == 0;
}

std::string format_placement(const ChooserPlacement &placement) {
  std::string text;
  for (int i = 0; i < kFields; ++i) {
    if (i)
      text += ",";
    text += std::to_string(fields(placement)[i]);
  }
  return text;
}

std::optional<ChooserPlacement> parse_placement(const std::string &text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  if (pieces.size() != kFields)
    return std::nullopt;
  ChooserPlacement placement;
  for (int i = 0; i < kFields; ++i)
    if (!parse_field(pieces[i], fields(placement)[i]))
      return std::nullopt;
  return placement;
}

bool placement_plausible(const ChooserPlacement &p) {
  return p.length == kPlacementLength && (p.show_command == kShowNormal || p.show_command == kShowMaximized) &&
         p.right > p.left && p.bottom > p.top;
}

void ChooserPlacementState::load(const std::optional<std::string> &setting) {
  if (!setting)
    return;
  if (std::optional<ChooserPlacement> placement = parse_placement(*setting)) {
    chooser_ = *placement;
    loaded_ = true;
  }
}

std::optional<std::string> ChooserPlacementState::setting() const {
  if (!changed_)
    return std::nullopt;
  return format_placement(chooser_);
}

void ChooserPlacementState::enter(PlacedWindow &window) {
  window.get_placement(saved_);
  // A stored placement from another screen, or one that is not a window's, would lose the window.
  if (loaded_ && placement_plausible(chooser_) && window.on_a_monitor(chooser_))
    window.set_placement(chooser_);
  else
    window.maximise();
  ChooserPlacement now;
  if (window.get_placement(now)) {
    entered_ = now;
    if (!changed_ && !loaded_)
      chooser_ = now;
  } else {
    entered_ = chooser_;
  }
  active_ = true;
}

void ChooserPlacementState::leave(PlacedWindow &window) {
  if (!active_)
    return;
  ChooserPlacement now;
  const bool read = window.get_placement(now);
  window.set_placement(saved_);
  if (read && now != entered_) {
    changed_ = true;
    chooser_ = now;
  }
  active_ = false;
}
