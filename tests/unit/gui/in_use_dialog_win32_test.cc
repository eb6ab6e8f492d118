#include "gui/in_use_dialog_win32.h"

#include <chrono>

#include <gtest/gtest.h>

#include "frame/user_interface.h"
#include "frame/utf8.h"
#include "gui/system_user_interface_win32.h"
#include "scripted_boxes.h"
#include "test_log.h"
#include "window_person_win32.h"

namespace {

using namespace std::chrono_literals;

const char kStopInstruction[] =
    "Select 'Stop' to stop Zelvan processes and retry, or select 'Continue' to go on anyway (you will need to reboot).";
const char kKillInstruction[] =
    "Select 'Kill' to kill Zelvan processes and retry, or select 'Continue' to go on anyway (you will need to reboot).";
const char kForceInstruction[] = "Select 'Kill' to forcibly kill all processes and retry, or select 'Continue' to go "
                                 "on anyway (you will need to reboot).";

using InUseDialog = WithDisplay;

struct AttemptCase {
  int attempt;
  const char *button;
  const char *instruction;
  int click;
};

TEST_F(InUseDialog, ShowsTheTextsOfEachAttemptAndAnswersWithTheButtonClicked) {
  const AttemptCase cases[] = {
      {0, "&Stop Processes", kStopInstruction, IDRETRY},
      {1, "&Kill Processes", kKillInstruction, IDCONTINUE},
      {2, "&Kill Processes", kForceInstruction, IDRETRY},
      {7, "&Kill Processes", kForceInstruction, IDCONTINUE},
  };
  const std::string headline = "Unable to extract /usr/bin/zel1.dll";
  const std::string processes = "C:\\z\\bin\\a.exe (pid 12)\r\nC:\\z\\bin\\b b.exe (pid 34)";
  for (const AttemptCase &c : cases) {
    SCOPED_TRACE("attempt " + std::to_string(c.attempt));
    std::string button, instruction, shown_headline, shown_processes;
    LONG_PTR style = 0;
    HICON icon = nullptr;
    int answer = 0;
    {
      Person person("In-use file detected", c.click, [&](HWND dialog) {
        button = text_of(GetDlgItem(dialog, IDRETRY));
        instruction = text_of(GetDlgItem(dialog, 592));
        shown_headline = text_of(GetDlgItem(dialog, 591));
        shown_processes = text_of(GetDlgItem(dialog, 590));
        style = GetWindowLongPtrW(dialog, GWL_STYLE);
        for (HWND child = GetWindow(dialog, GW_CHILD); child && !icon; child = GetWindow(child, GW_HWNDNEXT))
          icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        return button == c.button;
      });
      answer = in_use_dialog(headline, processes, c.attempt);
      EXPECT_TRUE(person.saw_window());
    }
    EXPECT_EQ(answer, c.click);
    EXPECT_EQ(button, c.button);
    EXPECT_EQ(instruction, c.instruction);
    EXPECT_EQ(shown_headline, headline);
    EXPECT_EQ(shown_processes, processes);
    EXPECT_EQ(style & WS_SYSMENU, 0);
    EXPECT_NE(icon, nullptr) << "the warning icon";
  }
  EXPECT_EQ(log_.messages().at(0), "in-use dialog, attempt 0: " + headline + "; processes:\r\n" + processes);
  EXPECT_EQ(log_.messages().at(1), "in-use dialog answered Stop Processes");
}

TEST_F(InUseDialog, EscapeAndClosingDoNotEndIt) {
  bool stayed = false;
  int answer = 0;
  {
    Person person("In-use file detected", IDCONTINUE, [&](HWND dialog) {
      GUITHREADINFO info = {sizeof info};
      GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
      PostMessageW(info.hwndFocus ? info.hwndFocus : dialog, WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      PostMessageW(dialog, WM_CLOSE, 0, 0);
      std::this_thread::sleep_for(500ms);
      stayed = IsWindow(dialog) && IsWindowVisible(dialog);
      return true;
    });
    answer = in_use_dialog("Unable to extract /bin/x.dll", "x (pid 1)", 0);
  }
  EXPECT_TRUE(stayed);
  EXPECT_EQ(answer, IDCONTINUE);
}

// The box the program itself shows, renamed while it is up.
class RetryContinueBox : public WithDisplay {
protected:
  void SetUp() override {
    WithDisplay::SetUp();
    set_user_interface(&system_user_interface());
  }
  void TearDown() override { set_user_interface(nullptr); }
};

TEST_F(RetryContinueBox, NamesCancelContinueAndAnswersRetryOrContinue) {
  for (int click : {IDRETRY, IDCANCEL}) {
    std::string cancel, retry;
    int answer = 0;
    {
      Person person("Error writing file", click, [&](HWND box) {
        retry = text_of(GetDlgItem(box, IDRETRY));
        cancel = text_of(GetDlgItem(box, IDCANCEL));
        return cancel == "Continue";
      });
      answer = retry_continue_box("Unable to extract /bin/x.dll", "Error writing file",
                                  kRetryContinue | MB_ICONWARNING | MB_TASKMODAL);
    }
    EXPECT_EQ(cancel, "Continue");
    EXPECT_EQ(retry, "&Retry");
    EXPECT_EQ(answer, click == IDRETRY ? IDRETRY : IDCONTINUE);
  }
}

// What the engine gets without any window: through the message routine and its scripted answers,
// and in unattended runs its default answers.
class InUseAnswers : public ::testing::Test {
protected:
  ~InUseAnswers() override { set_unattended_mode(0); }

  TestLog &log_ = fresh_test_log();
  QuietStdout quiet_;
  ScriptedBoxes boxes_;
};

TEST_F(InUseAnswers, RetryContinueBoxGoesThroughTheMessageRoutine) {
  boxes_.answer(IDRETRY);
  boxes_.answer(IDCANCEL);
  boxes_.answer(IDNO);
  EXPECT_EQ(retry_continue_box("in use", "Error writing file", kRetryContinue | MB_ICONWARNING), IDRETRY);
  EXPECT_EQ(retry_continue_box("in use", "Error writing file", kRetryContinue | MB_ICONWARNING), IDCONTINUE);
  EXPECT_EQ(retry_continue_box("plain", "Other", MB_YESNO), IDNO);
  ASSERT_EQ(boxes_.shown().size(), 3u);
  EXPECT_EQ(boxes_.shown()[0].type, unsigned(MB_RETRYCANCEL | MB_ICONWARNING));
  EXPECT_EQ(boxes_.shown()[2].type, unsigned(MB_YESNO));
  EXPECT_EQ(log_.messages().at(0), "mbox retrycontinue: in use");

  set_unattended_mode(1);
  EXPECT_EQ(retry_continue_box("in use", "Error writing file", kRetryContinue | MB_ICONWARNING), IDCONTINUE);
  EXPECT_EQ(boxes_.shown().size(), 3u);
}

TEST_F(InUseAnswers, AnUnattendedRunRetriesThreeTimesThenGoesOn) {
  set_unattended_mode(1);
  for (int attempt : {0, 1, 2})
    EXPECT_EQ(in_use_dialog("Unable to extract /x", "x (pid 1)", attempt), IDRETRY);
  EXPECT_EQ(in_use_dialog("Unable to extract /x", "x (pid 1)", 3), IDCONTINUE);
  EXPECT_EQ(log_.messages().at(1), "unattended_mode is set at in-use dialog: returning default value");
}

} // namespace
