#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/opening_pages.h"
#include "packages/install_source.h"
#include "test_log.h"

TEST(OpeningPages, SplashNamesVersionAndWidth) {
  EXPECT_EQ(splash_version_text("2.844", true), "Setup.exe version 2.844 (64 bit)");
  EXPECT_EQ(splash_version_text("", false), "Setup.exe version [unknown] (32 bit)");
}

TEST(OpeningPages, SourceFollowsTheOptionsElseKeepsTheChoice) {
  struct Case {
    bool download, local;
    int current, expected;
  } cases[] = {
      {true, true, download_only, internet_install}, // both together: install from the internet
      {true, false, local_install, download_only},
      {false, true, 0, local_install},
      {false, false, 0, internet_install},
      {false, false, local_install, local_install},
      {false, false, download_only, download_only},
  };
  for (const Case &c : cases)
    EXPECT_EQ(source_on_activation(c.download, c.local, c.current), c.expected)
        << c.download << c.local << " " << c.current;
}

TEST(OpeningPages, LastActionSettingAndLogNames) {
  struct Case {
    const char *text;
    int source;
  } loads[] = {{"Download", download_only}, {"download,INSTALL", internet_install}, {"install", local_install},
               {"Download,Install", internet_install}, {"Install,Download", internet_install}, {"", internet_install}};
  for (const Case &c : loads)
    EXPECT_EQ(install_source_from_setting(c.text), c.source) << c.text;
  for (int source : {download_only, internet_install, local_install})
    EXPECT_EQ(install_source_from_setting(install_source_setting(source)), source);
  EXPECT_EQ(install_source_setting(0), nullptr) << "nothing chosen stores nothing";
  EXPECT_STREQ(source_log_name(download_only), "download");
  EXPECT_STREQ(source_log_name(internet_install), "network install");
  EXPECT_STREQ(source_log_name(local_install), "from local dir");
}

namespace {

// Answers stops and starts from a script and counts them.
class FakeService : public ServiceControl {
public:
  explicit FakeService(std::vector<StopResult> stops, bool start_ok = true) : stops_(stops), start_ok_(start_ok) {}
  StopResult stop() override {
    ++*stops;
    StopResult r = stops_.empty() ? StopResult::not_active : stops_.front();
    if (!stops_.empty())
      stops_.erase(stops_.begin());
    return r;
  }
  bool start() override {
    ++*starts;
    return start_ok_;
  }
  std::shared_ptr<int> stops = std::make_shared<int>(0), starts = std::make_shared<int>(0);

private:
  std::vector<StopResult> stops_;
  bool start_ok_;
};

class AntivirusTest : public ::testing::Test {
protected:
  ~AntivirusTest() override { av.set_service(nullptr); }
  FakeService &found(std::vector<ServiceControl::StopResult> stops = {}, bool start_ok = true) {
    auto service = std::make_unique<FakeService>(stops, start_ok);
    FakeService &ref = *service;
    av.set_service(std::move(service));
    return ref;
  }
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  Antivirus &av = antivirus();
};

using Stop = ServiceControl::StopResult;

} // namespace

TEST_F(AntivirusTest, LeavingTwiceStopsTwiceAndTheEndStartsItOnce) {
  FakeService &service = found({Stop::stopped, Stop::not_active});
  auto stops = service.stops, starts = service.starts;
  av.set_choice(kDisableAntivirus);
  av.leave_page();
  av.leave_page(); // not active any more: still counts as stopped
  EXPECT_EQ(*stops, 2);
  EXPECT_FALSE(av.running());
  av.restart();
  av.restart();
  EXPECT_EQ(*starts, 1);
  EXPECT_TRUE(av.running());
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"Disabled Anti Virus software", "Disabled Anti Virus software",
                                                      "Enabled Anti Virus software"}));
}

TEST_F(AntivirusTest, FailuresTurnTheFeatureOff) {
  {
    FakeService &service = found({Stop::failed});
    auto starts = service.starts;
    av.set_choice(kDisableAntivirus);
    av.leave_page();
    EXPECT_EQ(av.choice(), kLeaveAntivirus);
    av.restart();
    EXPECT_EQ(*starts, 0) << "a service this program did not stop is left alone";
  }
  {
    found({Stop::stopped}, false);
    av.set_choice(kDisableAntivirus);
    av.leave_page();
    av.restart();
    EXPECT_EQ(av.choice(), kLeaveAntivirus);
  }
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"Could not stop McAfee service, disabled AV logic",
                                                      "Disabled Anti Virus software",
                                                      "Could not start McAfee service again, disabled AV logic"}));
}

TEST_F(AntivirusTest, LeaveAloneOrNotFoundTouchesNothing) {
  FakeService &service = found();
  auto stops = service.stops;
  av.leave_page(); // the choice starts as "leave alone"
  EXPECT_EQ(*stops, 0);
  av.set_service(nullptr);
  av.set_choice(kDisableAntivirus);
  av.leave_page();
  av.restart();
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(AntivirusTest, UnattendedStepStopsAsAskedAndTheLogsExitStartsItAgain) {
  for (bool disable : {false, true}) {
    FakeService &service = found();
    auto stops = service.stops, starts = service.starts;
    av.choose_unattended(disable);
    EXPECT_EQ(*stops, disable ? 1 : 0);
    EXPECT_EQ(av.choice(), disable ? kDisableAntivirus : kLeaveAntivirus);
    try {
      log.exit(1);
      FAIL();
    } catch (const ProcessEnded &ended) {
      EXPECT_EQ(ended.status, 1);
    }
    EXPECT_EQ(*starts, disable ? 1 : 0) << disable;
  }
}
