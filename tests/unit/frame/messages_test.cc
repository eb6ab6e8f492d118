#include <gtest/gtest.h>

#include <stdexcept>

#include "frame/exception.h"
#include "frame/messages.h"
#include "frame/user_interface.h"
#include "scripted_boxes.h"
#include "test_log.h"

namespace {

class MessagesTest : public ::testing::Test {
protected:
  void TearDown() override { set_unattended_mode(0); }
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  ScriptedBoxes boxes;
};

} // namespace

TEST_F(MessagesTest, AttendedBoxShowsFormattedTextAndReturnsTheAnswer) {
  boxes.answer(IDNO);
  EXPECT_EQ(mbox("test", MB_YESNO | MB_ICONWARNING, msg::cannot_get, "setup.ini", "http://mirror/"), IDNO);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Unable to get setup.ini from <http://mirror/>");
  EXPECT_EQ(boxes.shown()[0].caption, "Zelvan Setup");
  EXPECT_EQ(boxes.shown()[0].type, MB_YESNO | MB_ICONWARNING);
  EXPECT_EQ(log.messages(), std::vector<std::string>{"mbox test: Unable to get setup.ini from <http://mirror/>"});
}

TEST_F(MessagesTest, NoteAndYesNoUseTheirButtons) {
  boxes.answer(IDOK);
  boxes.answer(IDYES);
  note(msg::download_complete);
  EXPECT_EQ(yesno(msg::download_incomplete), IDYES);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].type, MB_OK);
  EXPECT_EQ(boxes.shown()[1].type, MB_YESNO);
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"mbox note: Download Complete",
                                                      "mbox yesno: Download Incomplete.  Try again?"}));
}

TEST_F(MessagesTest, AnEarlyBoxIsShownOnlyInAnAttendedRunAndNeverLogged) {
  boxes.answer(IDOK);
  EXPECT_EQ(early_box("Invalid option for --arch:  \"arm\"", "Invalid option", MB_ICONWARNING), IDOK);
  set_unattended_mode(1);
  EXPECT_EQ(early_box("Invalid option for --arch:  \"arm\"", "Invalid option", MB_ICONWARNING), IDOK);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "Invalid option");
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(MessagesTest, UnattendedAnswersByButtonGroup) {
  set_unattended_mode(1);
  struct Case {
    unsigned type;
    int answer;
  } cases[] = {{MB_OK, IDOK},          {MB_OKCANCEL, IDOK},  {MB_ABORTRETRYIGNORE | MB_ICONWARNING, IDIGNORE},
               {MB_YESNOCANCEL, IDYES}, {MB_YESNO, IDYES},    {MB_RETRYCANCEL, IDCANCEL},
               {6, 0},                  {15, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(mbox("q", c.type, msg::nothing_needed), c.answer) << c.type;
  EXPECT_TRUE(boxes.shown().empty());
  auto messages = log.messages();
  EXPECT_EQ(messages[0], "mbox q: Nothing needed to be installed");
  EXPECT_EQ(messages[1], "unattended_mode is set at mbox: returning default value");
  EXPECT_EQ(messages.back(), "unattended_mode failed for 15");
}

TEST_F(MessagesTest, UnattendedYesNoIsLoggedTwiceAndAnsweredYes) {
  set_unattended_mode(2);
  EXPECT_EQ(yesno(msg::older_catalogue), IDYES);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"mbox yesno: This setup.ini is older than the one you used last "
                                                      "time you installed zelvan.  Proceed anyway?",
                                                      "unattended_mode is set at mbox: returning default value"}));
}

TEST_F(MessagesTest, FatalEndsWithStatusOneAfterLogging) {
  set_unattended_mode(1);
  try {
    fatal(msg::corrupt_local_copy, "bash");
    FAIL() << "fatal returned";
  } catch (const ProcessEnded &ended) {
    EXPECT_EQ(ended.status, 1);
  }
  auto messages = log.messages();
  EXPECT_EQ(messages[0], "mbox fatal: Package file bash has a corrupt local copy, please remove and retry.");
  EXPECT_EQ(messages.back(), "Ending zelvan install");
}

TEST_F(MessagesTest, UncaughtExceptionReportsNameTheThreadAndType) {
  try {
    report_uncaught_exception("install", Exception("here", "IO Error opening x.tar.xz", APPERR_IO_ERROR));
  } catch (const ProcessEnded &ended) {
    EXPECT_EQ(ended.status, 1);
  }
  try {
    report_uncaught_exception("main", std::runtime_error("boom"));
  } catch (const ProcessEnded &) {
  }
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Fatal Error: Uncaught Exception\nThread: install\nType: Exception\nMessage: IO Error opening x.tar.xz\nAppErrNo: 2");
  EXPECT_EQ(boxes.shown()[1].text, "Fatal Error: Uncaught Exception\nThread: main\nType: std::runtime_error\nMessage: boom");
}

// A box without its text is the program's own failure: it must never end as a success.
TEST(Messages, MissingTextEndsTheProcessAsAFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fresh_test_log();
  EXPECT_EXIT(note(static_cast<msg::Id>(99)), ::testing::ExitedWithCode(1), "text 99 is missing");
}

TEST(ExceptionType, CarriesMessageAndNumber) {
  Exception e("where", "MD5 failure for a.tar.bz2", APPERR_CORRUPT_PACKAGE);
  EXPECT_STREQ(e.what(), "MD5 failure for a.tar.bz2");
  EXPECT_EQ(e.errNo(), 1);
}
