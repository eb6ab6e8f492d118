#include "transports/credentials.h"

#include <gtest/gtest.h>

#include "frame/user_interface.h"
#include "test_log.h"

namespace {

class ScriptedLogin : public UserInterface {
public:
  ScriptedLogin() { set_user_interface(this); }
  ~ScriptedLogin() override { set_user_interface(nullptr); }
  bool ask_login(int dialog, std::optional<std::string> &entered_user, std::optional<std::string> &entered_password) override {
    dialogs.push_back(dialog);
    if (cancel)
      return false;
    entered_user = user;
    entered_password = password;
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
    set_unattended_mode(0);
  }
  void TearDown() override { set_unattended_mode(0); }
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
  set_unattended_mode(1);
  EXPECT_FALSE(ask_server_login(origin_of("http", "mirror", 80), "mirror"));
  EXPECT_TRUE(presenter.dialogs.empty());
  EXPECT_EQ(log.messages().back(), "authentication required for mirror");
}

// Whether a cancelled dialog ends the run is the front end's decision; the login only fails.
TEST_F(Logins, NoLoginEnteredFailsAndKeepsThePair) {
  proxy_credentials().user = "old";
  presenter.cancel = true;
  EXPECT_FALSE(ask_proxy_login("proxy.lan"));
  EXPECT_EQ(proxy_credentials().user, std::string("old"));
  EXPECT_FALSE(proxy_credentials().password);
  EXPECT_EQ(proxy_credentials().origin, "");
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
