#include "net/credentials.h"

#include <gtest/gtest.h>

#include "frame/state.h"
#include "test_log.h"

namespace {

class ScriptedLogin : public LoginPresenter {
public:
  ScriptedLogin() { set_login_presenter(this); }
  ~ScriptedLogin() override { set_login_presenter(nullptr); }
  bool ask(int dialog, Credentials &credentials) override {
    dialogs.push_back(dialog);
    if (cancel)
      return false;
    credentials.user = user;
    credentials.password = password;
    return true;
  }
  std::vector<int> dialogs;
  std::optional<std::string> user = std::string("jane"), password;
  bool cancel = false;
};

class Logins : public ::testing::Test {
protected:
  void SetUp() override {
    server_credentials() = Credentials();
    proxy_credentials() = Credentials();
    unattended_mode = 0;
  }
  void TearDown() override { unattended_mode = 0; }
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  ScriptedLogin presenter;
};

TEST_F(Logins, EnteredCredentialsBelongToTheOriginThatAsked) {
  presenter.password = "s:cret";
  const std::string origin = origin_of("HTTP", "mirror", 80);
  EXPECT_EQ(origin, "http://mirror:80");
  EXPECT_TRUE(ask_server_login(origin, "mirror"));
  EXPECT_TRUE(server_credentials().for_origin("http://mirror:80"));
  EXPECT_FALSE(server_credentials().for_origin("http://mirror:8080"));
  EXPECT_FALSE(server_credentials().for_origin("http://evil:80"));
  EXPECT_TRUE(ask_proxy_login("proxy.lan"));
  EXPECT_EQ(presenter.dialogs, (std::vector<int>{207, 206}));
  // A missing password is the empty one.
  presenter.password.reset();
  EXPECT_TRUE(ask_server_login(origin, "mirror"));
  EXPECT_EQ(server_credentials().password, std::string());
  for (const std::string &text : log.messages())
    EXPECT_EQ(text.find("s:cret"), std::string::npos) << text;
}

TEST_F(Logins, UnattendedRunsShowNoDialogAndFail) {
  unattended_mode = 1;
  EXPECT_FALSE(ask_server_login(origin_of("http", "mirror", 80), "mirror"));
  EXPECT_TRUE(presenter.dialogs.empty());
  EXPECT_EQ(log.messages().back(), "authentication required for mirror");
}

TEST_F(Logins, CancellingEndsTheProgramWithStatusOne) {
  presenter.cancel = true;
  try {
    ask_proxy_login("proxy.lan");
    FAIL() << "the program went on";
  } catch (const ProcessEnded &ended) {
    EXPECT_EQ(ended.status, 1);
  }
}

TEST_F(Logins, FtpLoginForgetsTheOldPairAndAsksOnlyWhenAllowed) {
  ftp_credentials().user = "old";
  ftp_credentials().password = "old";
  EXPECT_FALSE(ask_ftp_login(origin_of("ftp", "h", 21), "h", false));
  EXPECT_FALSE(ftp_credentials().user);
  EXPECT_TRUE(presenter.dialogs.empty());
  presenter.password = "p";
  EXPECT_TRUE(ask_ftp_login(origin_of("ftp", "h", 21), "h", true));
  EXPECT_EQ(presenter.dialogs, (std::vector<int>{208}));
}

} // namespace
