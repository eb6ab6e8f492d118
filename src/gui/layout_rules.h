// How a page's controls follow a change of the wizard's size: per control one anchor for each
// axis, kept in static tables that end with a row whose control number is 0 or less.
#pragma once

#include <vector>

enum Anchor {
  Stay = 0,        // both edges stay
  MoveHalf = 1,    // near edge + d/2, far edge + the rest
  Move = 2,        // both edges + d
  Stretch = 3,     // far edge + d
  StretchHalf = 4, // far edge + d/2
  HalfStretch = 5, // near edge + d/2, far edge + d
};

struct PageLayoutRule {
  int control;
  Anchor horizontal;
  Anchor vertical;
};

// Moves the two edges of one axis for a size change d; d/2 is truncated toward zero.
void apply_anchor(Anchor anchor, int d, long &near_edge, long &far_edge);

// The size changes between layout passes: the first pass only records the client size.
class LayoutTracker {
public:
  // False on the first pass; afterwards the change of width and height since the last pass.
  bool change(long width, long height, int &d, int &e);
  bool sized() const { return sized_; }

private:
  bool sized_ = false;
  long width_ = 0;
  long height_ = 0;
};

// The rule tables of one page (or of the sheet), applied in order.
class ControlLayout {
public:
  void add(const PageLayoutRule *table) { tables_.push_back(table); }
  const std::vector<const PageLayoutRule *> &tables() const { return tables_; }
  LayoutTracker &tracker() { return tracker_; }

private:
  std::vector<const PageLayoutRule *> tables_;
  LayoutTracker tracker_;
};
