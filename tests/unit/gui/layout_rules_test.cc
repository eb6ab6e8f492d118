#include <gtest/gtest.h>

#include "gui/layout_rules.h"

TEST(LayoutRules, AnchorsMoveTheEdgesOfOneAxis) {
  struct Case {
    Anchor anchor;
    int d;
    long near_edge, far_edge;
  } cases[] = {
      {Stay, 7, 10, 20},
      // An odd change: the near edge takes the truncated half, the far edge the rest.
      {MoveHalf, 7, 13, 24},        {MoveHalf, -7, 7, 16},
      {Move, 7, 17, 27},            {Stretch, 7, 10, 27},
      {StretchHalf, 7, 10, 23},     {StretchHalf, -7, 10, 17},
      {HalfStretch, 7, 13, 27},
  };
  for (const Case &c : cases) {
    long near_edge = 10, far_edge = 20;
    apply_anchor(c.anchor, c.d, near_edge, far_edge);
    EXPECT_EQ(near_edge, c.near_edge) << c.anchor << " " << c.d;
    EXPECT_EQ(far_edge, c.far_edge) << c.anchor << " " << c.d;
  }
}

TEST(LayoutRules, TheFirstPassOnlyRecordsTheSize) {
  LayoutTracker tracker;
  int d = 99, e = 99;
  EXPECT_FALSE(tracker.change(400, 300, d, e));
  EXPECT_TRUE(tracker.change(450, 290, d, e));
  EXPECT_EQ(d, 50);
  EXPECT_EQ(e, -10);
  EXPECT_TRUE(tracker.change(450, 290, d, e));
  EXPECT_EQ(d, 0);
  EXPECT_EQ(e, 0);
}
