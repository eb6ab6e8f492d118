#include <gtest/gtest.h>

#include "gui/page_activation.h"

TEST(PageActivation, UnattendedStepsPassShowFollowOrStop) {
  struct Case {
    int mode, step;
    bool waits_by_itself;
    ActivationStep::Kind kind;
    int page, mode_after;
  } cases[] = {
      {1, 0, false, ActivationStep::pass_over, 0, 1},
      {1, 216, false, ActivationStep::go_to, 216, 1},
      // An unattended run never waits for a person.
      {1, -1, false, ActivationStep::stop_run, 0, 1},
      {1, -2, false, ActivationStep::stop_run, 0, 1},
      // The progress page and the last page go on by themselves.
      {1, -1, true, ActivationStep::show, 0, 1},
      // A chooser-only run stops for the user, and -2 makes it attended.
      {2, -1, false, ActivationStep::show, 0, 2},
      {2, -2, false, ActivationStep::show, 0, 0},
      {2, 0, false, ActivationStep::pass_over, 0, 2},
  };
  for (const Case &c : cases) {
    int mode = c.mode;
    const ActivationStep step = unattended_activation(mode, c.step, c.waits_by_itself);
    EXPECT_EQ(step.kind, c.kind) << c.mode << " " << c.step;
    EXPECT_EQ(step.page, c.page) << c.mode << " " << c.step;
    EXPECT_EQ(mode, c.mode_after) << c.mode << " " << c.step;
  }
}
