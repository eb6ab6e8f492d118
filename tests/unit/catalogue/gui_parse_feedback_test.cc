/*
 * Checks how GuiParseFeedback shows the events of a parse on a progress page and in message boxes.
 * RecordingProgress keeps what is set on the page as lines; the tests clear them before the call
 * of interest and compare the whole list afterwards. Percentages are tested as sequences of calls,
 * because what is shown depends on earlier calls.
 */
#include "catalogue/gui_parse_feedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frame/user_interface.h"
#include "recording_progress.h"
#include "scripted_boxes.h"
#include "test_log.h"

namespace {

TEST(GuiParseFeedback, PreparesThePageAndRestoresTheLabel) {
  RecordingProgress page;
  {
    GuiParseFeedback feedback(page);
    EXPECT_EQ(page.lines, (std::vector<std::string>{"package ", "file ", "label Progress:"}));
    page.lines.clear();
    feedback.ini_name("/cache/x86_64/setup.ini");
    EXPECT_EQ(page.lines, (std::vector<std::string>{"action Parsing...", "package /cache/x86_64/setup.ini", "file "}));
    // Cleared as the last act of the block, so the line found after it can come only from the
    // destructor.
    page.lines.clear();
  }
  EXPECT_EQ(page.lines, (std::vector<std::string>{"label Package:"}));
}

struct ProgressCase {
  const char *title;
  std::vector<std::pair<uint32_t, uint32_t>> calls;
  // The page's lines after the last call.
  std::vector<std::string> last;
};

class Progress : public testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, ShowsTheHighestPercentageOfTheCatalogue) {
  RecordingProgress page;
  GuiParseFeedback feedback(page);
  for (const auto &call : GetParam().calls) {
    // Only the lines of the last call remain, while feedback still carries what the earlier calls
    // left in it.
    page.lines.clear();
    feedback.progress(call.first, call.second);
  }
  EXPECT_EQ(page.lines, GetParam().last);
}

// Sizes are shown in thousands, rounded down: 8192 of 32768 gives 8k/32k and 25 %. The bar takes
// the position as it is, so it may go back while the percentage does not. In LargeCatalogue a
// position times 100 would not fit into 32 bits.
INSTANTIATE_TEST_SUITE_P(
    GuiParseFeedback, Progress,
    testing::Values(ProgressCase{"Quarter", {{8192, 32768}}, {"bar 8192/32768", "file 25 %  (8k/32k)"}},
                    // A position that goes back does not lower the percentage shown.
                    ProgressCase{"NeverDown", {{16384, 32768}, {8192, 32768}}, {"bar 8192/32768", "file 50 %  (8k/32k)"}},
                    // After 100 the next catalogue starts again from 0.
                    ProgressCase{"RestartsAfterFull", {{4000, 4000}, {1000, 4000}}, {"bar 1000/4000", "file 25 %  (1k/4k)"}},
                    ProgressCase{"EmptySizeChangesNothing", {{4000, 0}}, {}},
                    ProgressCase{"LargeCatalogue", {{3000000000u, 4000000000u}},
                                 {"bar 3000000000/4000000000", "file 75 %  (3000000k/4000000k)"}}),
    [](const testing::TestParamInfo<ProgressCase> &info) { return std::string(info.param.title); });

TEST(GuiParseFeedback, WarningsAndErrorsAreBoxesAnsweredByThemselvesWhenUnattended) {
  fresh_test_log();
  QuietStdout quiet;
  ScriptedBoxes boxes;
  RecordingProgress page;
  GuiParseFeedback feedback(page);
  feedback.warning("careful");
  feedback.error("broken line");
  // An unattended run never waits for a person: the boxes are logged and answered.
  set_unattended_mode(1);
  feedback.error("broken again");
  // The mode outlasts this test, so it is put back for the ones that follow.
  set_unattended_mode(0);
  feedback.babble("Found ini file - /cache/x86_64/setup.ini");
  // Three messages were sent before this but two boxes shown: the unattended one is found in the
  // log below.
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "careful");
  EXPECT_EQ(boxes.shown()[0].caption, "Warning");
  EXPECT_EQ(boxes.shown()[0].type, MB_OK);
  EXPECT_EQ(boxes.shown()[1].text, "broken line");
  EXPECT_EQ(boxes.shown()[1].caption, "Parse Errors");
  auto &log = static_cast<TestLog &>(LogSingleton::GetInstance());
  const std::vector<std::string> messages = log.messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "mbox error: broken again"), messages.end());
  EXPECT_EQ(log.entries().back().level, static_cast<int>(LogLevel::Detail));
  EXPECT_EQ(messages.back(), "Found ini file - /cache/x86_64/setup.ini");
}

} // namespace
