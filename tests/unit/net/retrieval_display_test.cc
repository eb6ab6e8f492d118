#include "net/retrieval_display.h"

#include <gtest/gtest.h>

#include "recording_progress.h"

namespace {

uint32_t fake_now = 0;
uint32_t fake_clock() { return fake_now; }

class Display : public ::testing::Test {
protected:
  void SetUp() override {
    fake_now = 1000;
    display.start_pass(1000);
  }
  // What the page got since the last call.
  std::vector<std::string> shown() {
    std::vector<std::string> lines;
    lines.swap(progress.lines);
    return lines;
  }
  RecordingProgress progress;
  RetrievalDisplay display{&progress, fake_clock};
};

TEST_F(Display, ThePageFollowsTheFirstRetrievalStillRunningAndTheTotalCountsThemAll) {
  RetrievalDisplay::Shown a{"http://m/x86_64/a.tar.xz", 400}, b{"http://m/x86_64/b.tar.xz", 200};
  display.begin(a);
  EXPECT_EQ(shown(), (std::vector<std::string>{"action Downloading...", "package a.tar.xz from http://m/x86_64",
                                               "file Connecting...", "bar 0/100"}));
  fake_now += 10;
  display.begin(b);
  EXPECT_TRUE(shown().empty());
  // b's progress moves the total, while the package bar and the line stay a's.
  fake_now += RetrievalDisplay::kInterval;
  display.progress(b, 150);
  fake_now += RetrievalDisplay::kInterval;
  display.progress(a, 100);
  const std::vector<std::string> both = shown();
  ASSERT_EQ(both.size(), 6u);
  EXPECT_EQ(both[0], "bar 0/400");
  EXPECT_EQ(both[1], "total 150/1000");
  EXPECT_EQ(both[3], "bar 100/400");
  EXPECT_EQ(both[4], "total 250/1000");
  EXPECT_EQ(both[5].rfind("file 25 %  (0k/0k)", 0), 0u) << both[5];
  // Within the interval nothing is written.
  fake_now += 1;
  display.progress(b, 160);
  EXPECT_TRUE(shown().empty());
  // a ends: its bytes are done, and b, under way, takes the page without "Connecting...".
  display.end(a, true);
  EXPECT_EQ(display.pass_done(), 100);
  EXPECT_EQ(shown(), (std::vector<std::string>{"action Downloading...", "package b.tar.xz from http://m/x86_64",
                                               "bar 160/200"}));
  display.end(b, true);
  EXPECT_EQ(display.pass_done(), 260);
  EXPECT_TRUE(shown().empty());
}

TEST_F(Display, RetrievalsIntoMemoryCountNothing) {
  RetrievalDisplay::Shown catalogue{"http://m/x86_64/setup.bz2", 0};
  display.begin(catalogue);
  fake_now += RetrievalDisplay::kInterval;
  display.progress(catalogue, 50);
  display.end(catalogue, false);
  EXPECT_EQ(display.pass_done(), 0);
}

} // namespace
