#include <gtest/gtest.h>

#include <vector>

#include "gui/chooser_placement.h"

namespace {

ChooserPlacement normal(int left, int top, int right, int bottom, uint32_t show = kShowNormal) {
  ChooserPlacement p;
  p.length = kPlacementLength;
  p.show_command = show;
  p.min_x = p.min_y = p.max_x = p.max_y = -1;
  p.left = left, p.top = top, p.right = right, p.bottom = bottom;
  return p;
}

TEST(ChooserPlacementText, ElevenNumbersRoundTrip) {
  const ChooserPlacement p = normal(-8, 10, 1032, 790, kShowMaximized);
  const std::string text = format_placement(p);
  EXPECT_EQ(text, "44,0,3,4294967295,4294967295,4294967295,4294967295,4294967288,10,1032,790");
  ASSERT_TRUE(parse_placement(text));
  EXPECT_EQ(*parse_placement(text), p);
  // Signed numbers read as well; anything but eleven plain numbers does not.
  EXPECT_EQ(*parse_placement("44,0,3,-1,-1,-1,-1,-8,10,1032,790"), p);
  for (const char *bad : {"", "44,0,3,-1,-1,-1,-1,-8,10,1032", "44,0,3,-1,-1,-1,-1,-8,10,1032,790,1",
                          "44,0,3,-1,-1,-1,-1,-8,10,1032,x", "44,0,3,-1,-1,-1,-1,-8,10,1032,", "44,0,3,-1,-1,-1,-1,-8,10, 1,7",
                          "44,0,3,-1,-1,-1,-1,-8,10,1032,4294967296", "44,0,3,-1,-1,-1,-1,-8,10,1032,-2147483649"})
    EXPECT_FALSE(parse_placement(bad)) << bad;
}

TEST(ChooserPlacementText, OnlyAWindowsPlacementIsApplied) {
  EXPECT_TRUE(placement_plausible(normal(0, 0, 800, 600)));
  EXPECT_TRUE(placement_plausible(normal(0, 0, 800, 600, kShowMaximized)));
  ChooserPlacement wrong_length = normal(0, 0, 800, 600);
  wrong_length.length = 48;
  EXPECT_FALSE(placement_plausible(wrong_length));
  EXPECT_FALSE(placement_plausible(normal(0, 0, 800, 600, 2))) << "minimised";
  EXPECT_FALSE(placement_plausible(normal(0, 0, 800, 600, 0))) << "hidden";
  EXPECT_FALSE(placement_plausible(normal(800, 0, 800, 600))) << "no width";
  EXPECT_FALSE(placement_plausible(normal(0, 600, 800, 0))) << "upside down";
}

// A window that records what was done to it; maximising gives it the screen.
class FakeWindow : public PlacedWindow {
public:
  bool get_placement(ChooserPlacement &p) override {
    p = now;
    return readable;
  }
  void set_placement(const ChooserPlacement &p) override {
    now = p;
    done.push_back("set");
  }
  void maximise() override {
    now = normal(now.left, now.top, now.right, now.bottom, kShowMaximized);
    done.push_back("maximise");
  }
  bool on_a_monitor(const ChooserPlacement &p) override { return p.right > 0 && p.left < 1024; }

  ChooserPlacement now = normal(100, 100, 600, 500);
  bool readable = true;
  std::vector<std::string> done;
};

TEST(ChooserPlacementSteps, FirstRunMaximisesAndKeepsWhatTheUserDid) {
  FakeWindow window;
  const ChooserPlacement before = window.now;
  ChooserPlacementState run;
  run.load(std::nullopt);
  run.enter(window);
  EXPECT_EQ(window.now.show_command, kShowMaximized);
  EXPECT_TRUE(run.active());
  run.leave(window);
  EXPECT_EQ(window.now, before) << "back to its size on Back or Next";
  EXPECT_FALSE(run.setting()) << "nothing changed: nothing to store";

  // The user sizes the window on the chooser.
  run.enter(window);
  const ChooserPlacement chosen = normal(50, 40, 900, 700);
  window.now = chosen;
  run.leave(window);
  EXPECT_EQ(window.now, before);
  // A later visit of the same run maximises again and leaves the choice alone.
  run.enter(window);
  EXPECT_EQ(window.now.show_command, kShowMaximized);
  run.leave(window);
  ASSERT_TRUE(run.setting());
  EXPECT_EQ(*run.setting(), format_placement(chosen));

  // The next run uses it.
  ChooserPlacementState next;
  next.load(run.setting());
  EXPECT_TRUE(next.loaded());
  FakeWindow again;
  next.enter(again);
  EXPECT_EQ(again.now, chosen);
  EXPECT_EQ(again.done, std::vector<std::string>{"set"});
  next.leave(again);
  EXPECT_FALSE(next.setting());
}

TEST(ChooserPlacementSteps, AStoredPlacementThatWouldLoseTheWindowIsNotApplied) {
  for (const char *stored : {"44,0,1,0,0,0,0,3000,100,3800,700", "44,0,2,0,0,0,0,10,10,800,600",
                             "40,0,1,0,0,0,0,10,10,800,600", "44,0,1,0,0,0,0,1,2,3"}) {
    SCOPED_TRACE(stored);
    ChooserPlacementState state;
    state.load(std::string(stored));
    FakeWindow window;
    state.enter(window);
    EXPECT_EQ(window.done, std::vector<std::string>{"maximise"});
  }
}

TEST(ChooserPlacementSteps, LeavingWithoutEnteringOrUnreadableChangesNothing) {
  FakeWindow window;
  ChooserPlacementState state;
  state.leave(window);
  EXPECT_TRUE(window.done.empty());
  state.enter(window);
  window.readable = false;
  window.now = normal(1, 1, 300, 300);
  state.leave(window);
  EXPECT_FALSE(state.changed());
  EXPECT_FALSE(state.active());
}

} // namespace
