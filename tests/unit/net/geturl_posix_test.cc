// Retrieval over the scripted transports; "file://" is the in-memory provider.
#include "net/geturl.h"

#include <gtest/gtest.h>

#include "io/io_stream.h"
#include "memory_provider.h"
#include "net/retrieval_display.h"
#include "transports/netio.h"
#include "recording_progress.h"
#include "scripted_boxes.h"
#include "scripted_transports.h"
#include "test_log.h"

namespace {

class Retrieval : public ::testing::Test {
protected:
  void SetUp() override {
    peers.clear();
    asked.clear();
    files.clear();
  }
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  MemoryProvider &files = memory_provider("file://");
  RecordingProgress progress;
  RetrievalDisplay display{&progress};
  const ConnectionSettings connection{kNetMethodDirect};
};

TEST_F(Retrieval, MemoryTakesTheWholeContentUpToItsLimit) {
  peers["http://m/setup.ini"] = Peer{{"abc", "def"}};
  EXPECT_EQ(get_url_to_string("http://m/setup.ini", 6, connection, display), "abcdef");
  EXPECT_EQ(get_url_to_string("http://m/setup.ini", 5, connection, display), "");
  peers["http://m/zero"] = Peer{{std::string("ab\0cd", 5)}};
  EXPECT_EQ(get_url_to_string("http://m/zero", 100, connection, display), "ab");
  peers["http://m/empty"] = Peer{};
  EXPECT_EQ(get_url_to_string("http://m/empty", 100, connection, display), "");
  EXPECT_EQ(log.messages().back(), "get_url_to_string(): couldn't retrieve buffer size, or zero length buffer");
}

TEST_F(Retrieval, AReadErrorIsAFailureNotAShortSuccess) {
  peers["http://m/setup.ini"] = Peer{{"abc"}, true};
  EXPECT_EQ(get_url_to_membuf("http://m/setup.ini", 100, connection, display), nullptr);
  peers["http://m/p.tar.xz"] = Peer{{"abc"}, true};
  files.files["/cache/p.tar.xz"] = "an older copy";
  EXPECT_EQ(get_url_to_file("http://m/p.tar.xz", "/cache/p.tar.xz", 0, connection, display), 1);
  EXPECT_EQ(files.files.count("/cache/p.tar.xz"), 0u);
}

TEST_F(Retrieval, FilesGetTheWholeContentAndStopPastTheExpectedSize) {
  peers["http://m/p.tar.xz"] = Peer{{"1234", "5678"}, false, 8};
  EXPECT_EQ(get_url_to_file("http://m/p.tar.xz", "/cache/p.tar.xz", 8, connection, display), 0);
  EXPECT_EQ(files.files["/cache/p.tar.xz"], "12345678");
  EXPECT_EQ(display.pass_done(), 8);
  EXPECT_EQ(get_url_to_file("http://m/p.tar.xz", "/cache/p.tar.xz", 6, connection, display), 1);
  EXPECT_EQ(files.files.count("/cache/p.tar.xz"), 0u);
  EXPECT_EQ(get_url_to_file("http://m/missing.tar.xz", "/cache/missing.tar.xz", 0, connection, display), 1);
}

// A file that cannot be created is the run's end, not one mirror's failure: the fatal box is
// shown and the status says so to the caller.
TEST_F(Retrieval, AFileThatCannotBeCreatedEndsTheRunThroughItsCaller) {
  ScriptedBoxes boxes;
  peers["http://m/p.tar.xz"] = Peer{{"1234"}};
  bool resumed = false;
  EXPECT_EQ(get_url_to_file("http://m/p.tar.xz", "bad/p.tar.xz", 4, connection, display), kRetrievalEndsRun);
  EXPECT_EQ(continue_url_to_file("http://m/p.tar.xz", "bad/p.tar.xz", 4, resumed, connection, display), kRetrievalEndsRun);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text.rfind("Can't open bad/p.tar.xz for writing: ", 0), 0u) << boxes.shown()[0].text;
  EXPECT_EQ(log.messages().back(), "mbox fatal: " + boxes.shown()[1].text);
  EXPECT_TRUE(files.files.empty());
}

TEST_F(Retrieval, APartialFileIsContinuedWhereTheServerSendsTheRestAndStartedAgainWhereNot) {
  const std::string whole = "12345678";
  using Asks = std::vector<std::pair<std::string, int64_t>>;
  const std::string url = "http://m/p.tar.xz";
  const struct {
    const char *partial; // nullptr: none
    bool ranges;
    const char *range_failure;
    Asks asks;
    bool resumed;
  } cases[] = {
      {"1234", true, "", {{url, 4}}, true},
      {"abcd", false, "", {{url, 4}}, false},                       // the whole file comes: from zero
      {"abcd", true, "status 416", {{url, 4}, {url, 0}}, false},    // the range refused: the whole file
      {"123456789", true, "", {{url, 0}}, false},                   // longer than the file can be: deleted
      {"12345678", true, "", {}, true},                             // whole: taken as it is, for the caller
      {nullptr, true, "", {{url, 0}}, false},
  };
  for (const auto &c : cases) {
    files.clear();
    asked.clear();
    peers[url] = Peer{{"1234", "5678"}, false, 8, "", c.ranges, c.range_failure};
    if (c.partial)
      files.files["/cache/p.tar.xz.tmp"] = c.partial;
    bool resumed = !c.resumed;
    EXPECT_EQ(continue_url_to_file(url, "/cache/p.tar.xz.tmp", 8, resumed, connection, display), 0);
    EXPECT_EQ(files.files["/cache/p.tar.xz.tmp"], whole) << c.partial;
    EXPECT_EQ(resumed, c.resumed) << c.partial;
    EXPECT_EQ(asked, c.asks) << c.partial;
  }
}

TEST_F(Retrieval, ATransferThatBreaksOffKeepsWhatArrivedOnlyWhenItIsToBeContinued) {
  peers["http://m/p.tar.xz"] = Peer{{"1234", "5678"}, true, 8, "", true};
  files.files["/cache/p.tar.xz.tmp"] = "1234";
  bool resumed = false;
  EXPECT_EQ(continue_url_to_file("http://m/p.tar.xz", "/cache/p.tar.xz.tmp", 8, resumed, connection, display), 1);
  EXPECT_EQ(files.files["/cache/p.tar.xz.tmp"], "12345678");
  // A mirror that cannot be reached leaves the part as it is.
  files.files["/cache/gone.tar.xz.tmp"] = "1234";
  EXPECT_EQ(continue_url_to_file("http://m/gone.tar.xz", "/cache/gone.tar.xz.tmp", 8, resumed, connection, display), 1);
  EXPECT_EQ(files.files["/cache/gone.tar.xz.tmp"], "1234");
  // More than the whole file is never kept.
  peers["http://m/q.tar.xz"] = Peer{{"1234", "5678", "9"}, false, 0, "", true};
  files.files["/cache/q.tar.xz.tmp"] = "1234";
  EXPECT_EQ(continue_url_to_file("http://m/q.tar.xz", "/cache/q.tar.xz.tmp", 8, resumed, connection, display), 1);
  EXPECT_EQ(files.files.count("/cache/q.tar.xz.tmp"), 0u);
}

TEST_F(Retrieval, TheDisplayNamesTheFileAndItsSourceWithoutAPassword) {
  peers["ftp://jane:s3cret@m/x86_64/p.tar.xz"] = Peer{{"12"}};
  EXPECT_EQ(get_url_to_file("ftp://jane:s3cret@m/x86_64/p.tar.xz", "/cache/p.tar.xz", 2, connection, display), 0);
  EXPECT_EQ(progress.lines.at(0), "action Downloading...");
  EXPECT_EQ(progress.lines.at(1), "package p.tar.xz from ftp://jane:****@m/x86_64");
  EXPECT_EQ(progress.lines.at(2), "file Connecting...");
  for (const std::string &text : log.messages())
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
}

} // namespace
