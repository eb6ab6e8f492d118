// The login dialogs 206, 207 and 208 and the message boxes as the program's own user interface
// shows them, played from another thread as a person would.
#include <windows.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "frame/utf8.h"
#include "gui/system_user_interface_win32.h"
#include "transports/credentials.h"
#include "test_log.h"
#include "window_person_win32.h"

namespace {

using namespace std::chrono_literals;

const int kUserBox = 527;
const int kPasswordBox = 528;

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

using LoginDialog = WithDisplay;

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
      return true;
    });
    answer = system_user_interface().ask_login(207, credentials.user, credentials.password);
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
        return true;
      });
      EXPECT_TRUE(system_user_interface().ask_login(c.dialog, credentials.user, credentials.password));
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
    Person person("FTP Authentication required", IDCANCEL, [](HWND dialog) {
      type_into(dialog, kUserBox, "other");
      return true;
    });
    try {
      system_user_interface().ask_login(208, credentials.user, credentials.password);
    } catch (const ProcessEnded &ended) {
      status = ended.status;
    }
    EXPECT_TRUE(person.saw_window());
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(credentials.user, "zelvan") << "Cancel keeps the pair as it was";
}

using SystemBox = WithDisplay;

// Every box belongs to the window set as the default owner (the wizard while it runs), so that a
// worker's box never opens behind it.
TEST_F(SystemBox, BoxesBelongToTheDefaultOwner) {
  HWND wizard = CreateWindowW(L"STATIC", L"wizard", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(wizard);
  std::vector<HWND> owners;
  for (HWND owner : {wizard, static_cast<HWND>(nullptr)}) {
    set_default_box_owner(owner);
    Person person("Zelvan Setup", IDOK, [&](HWND box) {
      owners.push_back(GetWindow(box, GW_OWNER));
      return true;
    });
    EXPECT_EQ(system_user_interface().show_box("careful", "Zelvan Setup", MB_OK), IDOK);
  }
  EXPECT_EQ(owners, (std::vector<HWND>{wizard, nullptr}));
  DestroyWindow(wizard);
}

} // namespace
