// The wizard window's placement while the chooser is current: maximised, or as the user left it in
// an earlier run ("chooser_window_settings"), and as it was before once the chooser is left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The fields of the system's window placement record, in its order.
struct ChooserPlacement {
  uint32_t length = 0;
  uint32_t flags = 0;
  uint32_t show_command = 0;
  int32_t min_x = 0, min_y = 0;
  int32_t max_x = 0, max_y = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  bool operator==(const ChooserPlacement &other) const;
  bool operator!=(const ChooserPlacement &other) const { return !(*this == other); }
};

// The size of the system's record (WINDOWPLACEMENT).
const uint32_t kPlacementLength = 44;
const uint32_t kShowNormal = 1;
const uint32_t kShowMaximized = 3;

// Eleven unsigned decimal numbers joined with ",".
std::string format_placement(const ChooserPlacement &placement);
// Exactly eleven decimal numbers (each fitting 32 bits, as unsigned or as signed), else nothing.
std::optional<ChooserPlacement> parse_placement(const std::string &text);
// A stored placement may be applied: the record's length, a normal or maximised window and a
// rectangle with room in it. Whether it meets a monitor the window code asks the system.
bool placement_plausible(const ChooserPlacement &placement);

// The wizard window, as far as the placement step needs it.
class PlacedWindow {
public:
  virtual ~PlacedWindow() = default;
  virtual bool get_placement(ChooserPlacement &placement) = 0;
  virtual void set_placement(const ChooserPlacement &placement) = 0;
  virtual void maximise() = 0;
  // The placement's normal rectangle meets a monitor.
  virtual bool on_a_monitor(const ChooserPlacement &placement) = 0;
};

class ChooserPlacementState {
public:
  // The value of "chooser_window_settings", when there is one.
  void load(const std::optional<std::string> &setting);
  // What to store under "chooser_window_settings": only when the user changed the placement.
  std::optional<std::string> setting() const;

  // Entering the chooser: the window's placement is kept to be given back, and the window is
  // maximised or given the stored placement.
  void enter(PlacedWindow &window);
  // Leaving it: a placement the user gave the window here is kept for the next run, and the
  // window gets back the placement it had before.
  void leave(PlacedWindow &window);

  bool active() const { return active_; }
  bool loaded() const { return loaded_; }
  bool changed() const { return changed_; }
  const ChooserPlacement &chooser() const { return chooser_; }

private:
  bool active_ = false;
  bool loaded_ = false;
  bool changed_ = false;
  ChooserPlacement chooser_;
  ChooserPlacement saved_;
  // What the window had as this visit began; the user's change is measured against it.
  ChooserPlacement entered_;
};
