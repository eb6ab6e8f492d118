#include <gtest/gtest.h>

#include <string>

#include "frame/run_outcome.h"
#include "gui/prereq_choice.h"
#include "package_fixture.h"
#include "packages/dependency_resolver.h"
#include "recording_progress.h"
#include "scripted_boxes.h"
#include "test_log.h"

namespace {

const char *const kRefusedNote =
    "NOTE!  User refused suggested missing dependencies!  Expect some packages to give errors or not function at all.";

class PrereqChoiceTest : public ::testing::Test {
protected:
  PrereqChoiceTest() {
    PackageFixture::requires(fixture.selected("app", "1.0").curr_version, {{"lib"}});
    fixture.offered("lib", "2.0");
    RecordingProgress progress;
    EXPECT_FALSE(DependencyResolver::instance().check_dependencies(fixture.db, progress));
  }
  bool lib_selected() { return fixture.entry("lib").desired_version == fixture.entry("lib").curr_version; }
  int notes() const {
    int n = 0;
    for (const std::string &line : log.messages())
      n += line == kRefusedNote;
    return n;
  }
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  ScriptedBoxes boxes;
  PackageFixture fixture;
};

} // namespace

TEST_F(PrereqChoiceTest, CheckedBoxSelectsWithoutAsking) {
  EXPECT_TRUE(accept_missing_dependencies(true));
  EXPECT_TRUE(lib_selected());
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PrereqChoiceTest, UncheckedBoxWarnsNoStaysYesGoesOnWithout) {
  boxes.answer(IDNO);
  EXPECT_FALSE(accept_missing_dependencies(false));
  EXPECT_EQ(notes(), 0);
  boxes.answer(IDYES);
  EXPECT_TRUE(accept_missing_dependencies(false));
  EXPECT_EQ(notes(), 1);
  EXPECT_FALSE(lib_selected());
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].caption, "WARNING - Required Packages Not Selected");
  EXPECT_EQ(boxes.shown()[0].type, static_cast<unsigned>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
  EXPECT_EQ(boxes.shown()[0].text.find("The listed packages are required for packages depending on them to work."),
            0u);
}

TEST_F(PrereqChoiceTest, UnattendedRunSelectsAndEndsIncompleteWhenARequirementStaysUnmet) {
  RunOutcome outcome;
  select_missing_dependencies_unattended(outcome);
  EXPECT_TRUE(lib_selected());
  EXPECT_EQ(outcome.closing_message, 0);

  // old is offered only as a test version.
  PackageFixture::requires(fixture.entry("app").curr_version, {{"old"}});
  fixture.entry("old").test_version = fixture.version("old", "0.9");
  RecordingProgress progress;
  ASSERT_FALSE(DependencyResolver::instance().check_dependencies(fixture.db, progress));
  select_missing_dependencies_unattended(outcome);
  EXPECT_FALSE(fixture.entry("old").desired_version);
  EXPECT_EQ(outcome.closing_message, 117);
}
