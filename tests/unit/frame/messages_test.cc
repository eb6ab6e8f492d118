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

// The library only shows a fatal error's box: ending the run is its caller's.
TEST_F(MessagesTest, AFatalBoxIsLoggedWithItsKindAndReturns) {
  set_unattended_mode(1);
  fatal_box(msg::corrupt_local_copy, "bash");
  system_error_box("mount", 0);
  auto messages = log.messages();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0], "mbox fatal: Package file bash has a corrupt local copy, please remove and retry.");
  EXPECT_EQ(messages[1], "unattended_mode is set at mbox: returning default value");
  EXPECT_EQ(messages[2].rfind("mbox fatal: ", 0), 0u);
  set_unattended_mode(0);
  system_error_box("mount", 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "mount");
  EXPECT_EQ(boxes.shown()[0].type, static_cast<unsigned>(MB_OK | MB_ICONERROR));
}

// A box without its text is the program's own failure: never a success, and never an answer.
TEST_F(MessagesTest, AMissingTextIsTheProgramsFaultAndShowsNothing) {
  try {
    note(static_cast<msg::Id>(99));
    FAIL() << "a box without its text was answered";
  } catch (const std::logic_error &e) {
    EXPECT_STREQ(e.what(), "The program's text 99 is missing");
  }
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(log.messages().empty());
}

TEST(ExceptionType, CarriesMessageAndNumber) {
  Exception e("where", "MD5 failure for a.tar.bz2", APPERR_CORRUPT_PACKAGE);
  EXPECT_STREQ(e.what(), "MD5 failure for a.tar.bz2");
  EXPECT_EQ(e.errNo(), 1);
}
