// The login dialogs 206, 207 and 208 as the system presenter shows them, played from another
// thread as a person would.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "frame/utf8.h"
#include "net/credentials.h"
#include "test_log.h"

namespace {

using namespace std::chrono_literals;

const int kUserBox = 527;
const int kPasswordBox = 528;

std::string text_of(HWND window) {
  wchar_t text[8192] = L"";
  GetWindowTextW(window, text, 8192);
  return wide_to_utf8(text);
}

void type_into(HWND dialog, int control, const std::string &text) {
  std::wstring wide;
  utf8_to_wide(text, wide);
  SendMessageW(GetDlgItem(dialog, control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

bool ok_enabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }

// The texts of the dialog's static controls, in order.
std::vector<std::string> labels_of(HWND dialog) {
  std::vector<std::string> labels;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t kind[32] = L"";
    GetClassNameW(child, kind, 32);
    const bool icon = (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
    if (std::wstring(kind) == L"Static" && !icon && !text_of(child).empty())
      labels.push_back(text_of(child));
  }
  return labels;
}

// From another thread: waits (at most 20 seconds) for the test thread's visible window with the
// caption, lets act look at it and change it, then clicks the button. A window that does not close
// within 10 seconds after that stops the program, so nothing waits for a person.
class Person {
public:
  Person(const std::string &caption, int button, std::function<void(HWND)> act)
      : thread_(GetCurrentThreadId()), worker_([=] { play(caption, button, act); }) {}
  ~Person() { worker_.join(); }
  bool saw_window() const { return window_ != nullptr; }

private:
  struct Search {
    std::wstring caption;
    HWND found;
  };

  static BOOL CALLBACK match(HWND window, LPARAM lparam) {
    Search &search = *reinterpret_cast<Search *>(lparam);
    if (IsWindowVisible(window) && utf8_to_wide_or_empty(text_of(window)) == search.caption) {
      search.found = window;
      return FALSE;
    }
    return TRUE;
  }

  static std::wstring utf8_to_wide_or_empty(const std::string &text) {
    std::wstring wide;
    utf8_to_wide(text, wide);
    return wide;
  }

  void play(const std::string &caption, int button, std::function<void(HWND)> act) {
    Search search{utf8_to_wide_or_empty(caption), nullptr};
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         !search.found && std::chrono::steady_clock::now() < deadline;) {
      EnumThreadWindows(thread_, match, reinterpret_cast<LPARAM>(&search));
      std::this_thread::sleep_for(20ms);
    }
    window_ = search.found;
    if (!window_)
      return;
    act(window_);
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window_, button)));
    for (auto deadline = std::chrono::steady_clock::now() + 10s; IsWindow(window_);) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fputs("the login dialog did not close after its button was clicked\n", stderr);
        std::abort();
      }
      std::this_thread::sleep_for(20ms);
    }
  }

  DWORD thread_;
  std::atomic<HWND> window_{nullptr};
  std::thread worker_;
};

// Windows need a display; ctest runs this suite a second time under Xvfb (net_dialogs), where a
// missing display is a failure instead.
class LoginDialog : public ::testing::Test {
protected:
  void SetUp() override {
    HWND probe = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (probe) {
      DestroyWindow(probe);
      return;
    }
    if (std::getenv("ZELVAN_REQUIRE_DISPLAY"))
      FAIL() << "no window can be made (error " << GetLastError() << ")";
    GTEST_SKIP() << "no display; run as net_dialogs under Xvfb";
  }

  TestLog &log_ = fresh_test_log();
  QuietStdout quiet_;
};

TEST_F(LoginDialog, EnablesOkOnlyWithAUserNameAndFillsThePairOnOk) {
  Credentials credentials;
  std::vector<bool> enabled;
  bool answer = false;
  {
    Person person("Server Authentication required", IDOK, [&](HWND dialog) {
      enabled.push_back(ok_enabled(dialog)); // nothing entered yet
      type_into(dialog, kPasswordBox, "sesame");
      enabled.push_back(ok_enabled(dialog)); // a password alone
      type_into(dialog, kUserBox, "zelvan");
      enabled.push_back(ok_enabled(dialog));
      type_into(dialog, kUserBox, "");
      enabled.push_back(ok_enabled(dialog));
      type_into(dialog, kPasswordBox, "");
      type_into(dialog, kUserBox, std::string(5000, 'u'));
      enabled.push_back(ok_enabled(dialog));
    });
    answer = system_login_presenter().ask(207, credentials);
    EXPECT_TRUE(person.saw_window());
  }
  EXPECT_TRUE(answer);
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, false, true}));
  EXPECT_EQ(credentials.user, std::string(4000, 'u')) << "at most 4000 characters are read";
  EXPECT_EQ(credentials.password, std::string()) << "an empty password is the empty string";
}

TEST_F(LoginDialog, ShowsItsTextsAndTheKnownPair) {
  struct Case {
    int dialog;
    const char *caption, *header, *user_label;
  } cases[] = {
      {206, "Proxy Authentication required", "Proxy Authorization Required", "Proxy &User ID"},
      {207, "Server Authentication required", "Server Authorization Required", "&User ID"},
      {208, "FTP Authentication required", "FTP Authorization Required", "&User ID"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dialog);
    Credentials credentials{std::string("ünïcode"), std::string("pa55"), "http://h:80"};
    std::string user, password;
    std::vector<std::string> labels;
    bool enabled = false;
    LONG_PTR password_style = 0;
    {
      Person person(c.caption, IDOK, [&](HWND dialog) {
        user = text_of(GetDlgItem(dialog, kUserBox));
        password = text_of(GetDlgItem(dialog, kPasswordBox));
        labels = labels_of(dialog);
        enabled = ok_enabled(dialog);
        password_style = GetWindowLongPtrW(GetDlgItem(dialog, kPasswordBox), GWL_STYLE);
        type_into(dialog, kPasswordBox, "changed");
      });
      EXPECT_TRUE(system_login_presenter().ask(c.dialog, credentials));
      EXPECT_TRUE(person.saw_window());
    }
    EXPECT_EQ(user, "ünïcode");
    EXPECT_EQ(password, "pa55");
    EXPECT_EQ(labels, (std::vector<std::string>{c.header, c.user_label, "&Password"}));
    EXPECT_TRUE(enabled) << "a known user name enables OK at once";
    EXPECT_NE(password_style & ES_PASSWORD, 0) << "the password is masked";
    EXPECT_EQ(credentials.user, "ünïcode");
    EXPECT_EQ(credentials.password, "changed");
  }
}

TEST_F(LoginDialog, CancelEndsTheProgramWithStatus1) {
  Credentials credentials{std::string("zelvan"), std::string("sesame"), "http://h:80"};
  int status = -1;
  {
    Person person("FTP Authentication required", IDCANCEL, [](HWND dialog) { type_into(dialog, kUserBox, "other"); });
    try {
      system_login_presenter().ask(208, credentials);
    } catch (const ProcessEnded &ended) {
      status = ended.status;
    }
    EXPECT_TRUE(person.saw_window());
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(credentials.user, "zelvan") << "Cancel keeps the pair as it was";
}

} // namespace
