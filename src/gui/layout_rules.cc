#include "gui/layout_rules.h"

void apply_anchor(Anchor anchor, int d, long &near_edge, long &far_edge) {
  const int half = d / 2;
  switch (anchor) {
  case Stay:
    break;
  case MoveHalf:
    near_edge += half;
    far_edge += d - half;
    break;
  case Move:
    near_edge += d;
    far_edge += d;
    break;
  case Stretch:
    far_edge += d;
    break;
  case StretchHalf:
    far_edge += half;
    break;
  case HalfStretch:
    near_edge += half;
    far_edge += d;
    break;
  }
}

bool LayoutTracker::change(long width, long height, int &d, int &e) {
  const bool sized = sized_;
  d = static_cast<int>(width - width_);
  e = static_cast<int>(height - height_);
  sized_ = true;
  width_ = width;
  height_ = height;
  return sized;
}
