// Retrieval over scripted transports: the native build has no network transports of its own, so
// this test provides them; "file://" is the in-memory provider.
#include "net/geturl.h"

#include <gtest/gtest.h>

#include <map>

#include "io/io_stream.h"
#include "memory_provider.h"
#include "net/netio.h"
#include "net/transports.h"
#include "recording_progress.h"
#include "test_log.h"

namespace {

// What a scripted peer sends: its pieces, then the end or an error.
struct Peer {
  std::vector<std::string> pieces;
  bool error_at_end = false;
  int64_t announced = 0;
};
std::map<std::string, Peer> peers;

class ScriptedTransport : public NetIO {
public:
  explicit ScriptedTransport(const std::string &url) : NetIO(url) {
    auto found = peers.find(url);
    if (found != peers.end()) {
      peer_ = &found->second;
      file_size = peer_->announced;
    }
  }
  bool ok() override { return peer_ != nullptr; }
  int64_t read(char *buffer, size_t count) override {
    if (next_ == peer_->pieces.size())
      return peer_->error_at_end ? -1 : 0;
    const std::string &piece = peer_->pieces[next_++];
    EXPECT_LE(piece.size(), count);
    piece.copy(buffer, piece.size());
    return static_cast<int64_t>(piece.size());
  }

private:
  Peer *peer_ = nullptr;
  size_t next_ = 0;
};

class Retrieval : public ::testing::Test {
protected:
  void SetUp() override {
    peers.clear();
    files.clear();
    net_method = kNetMethodDirect;
    set_retrieval_progress(&progress);
  }
  void TearDown() override {
    set_retrieval_progress(nullptr);
    net_method = kNetMethodUnset;
  }
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  MemoryProvider &files = memory_provider("file://");
  RecordingProgress progress;
};

TEST_F(Retrieval, MemoryTakesTheWholeContentUpToItsLimit) {
  peers["http://m/setup.ini"] = Peer{{"abc", "def"}};
  EXPECT_EQ(get_url_to_string("http://m/setup.ini", nullptr, 6), "abcdef");
  EXPECT_EQ(get_url_to_string("http://m/setup.ini", nullptr, 5), "");
  peers["http://m/zero"] = Peer{{std::string("ab\0cd", 5)}};
  EXPECT_EQ(get_url_to_string("http://m/zero", nullptr, 100), "ab");
  peers["http://m/empty"] = Peer{};
  EXPECT_EQ(get_url_to_string("http://m/empty", nullptr, 100), "");
  EXPECT_EQ(log.messages().back(), "get_url_to_string(): couldn't retrieve buffer size, or zero length buffer");
}

TEST_F(Retrieval, AReadErrorIsAFailureNotAShortSuccess) {
  peers["http://m/setup.ini"] = Peer{{"abc"}, true};
  EXPECT_EQ(get_url_to_membuf("http://m/setup.ini", nullptr, 100), nullptr);
  peers["http://m/p.tar.xz"] = Peer{{"abc"}, true};
  files.files["/cache/p.tar.xz"] = "an older copy";
  EXPECT_EQ(get_url_to_file("http://m/p.tar.xz", "/cache/p.tar.xz", 0, nullptr), 1);
  EXPECT_EQ(files.files.count("/cache/p.tar.xz"), 0u);
}

TEST_F(Retrieval, FilesGetTheWholeContentAndStopPastTheExpectedSize) {
  peers["http://m/p.tar.xz"] = Peer{{"1234", "5678"}, false, 8};
  download_done_bytes = 0;
  EXPECT_EQ(get_url_to_file("http://m/p.tar.xz", "/cache/p.tar.xz", 8, nullptr), 0);
  EXPECT_EQ(files.files["/cache/p.tar.xz"], "12345678");
  EXPECT_EQ(download_done_bytes, 8);
  EXPECT_EQ(get_url_to_file("http://m/p.tar.xz", "/cache/p.tar.xz", 6, nullptr), 1);
  EXPECT_EQ(files.files.count("/cache/p.tar.xz"), 0u);
  EXPECT_EQ(get_url_to_file("http://m/missing.tar.xz", "/cache/missing.tar.xz", 0, nullptr), 1);
  download_done_bytes = 0;
}

TEST_F(Retrieval, TheDisplayNamesTheFileAndItsSourceWithoutAPassword) {
  peers["ftp://jane:s3cret@m/x86_64/p.tar.xz"] = Peer{{"12"}};
  EXPECT_EQ(get_url_to_file("ftp://jane:s3cret@m/x86_64/p.tar.xz", "/cache/p.tar.xz", 2, nullptr), 0);
  EXPECT_EQ(progress.lines.at(0), "action Downloading...");
  EXPECT_EQ(progress.lines.at(1), "package p.tar.xz from ftp://jane:****@m/x86_64");
  EXPECT_EQ(progress.lines.at(2), "file Connecting...");
  for (const std::string &text : log.messages())
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
}

} // namespace

std::unique_ptr<NetIO> make_http_transport(const std::string &url) { return std::make_unique<ScriptedTransport>(url); }
std::unique_ptr<NetIO> make_ftp_transport(const std::string &url) { return std::make_unique<ScriptedTransport>(url); }
std::unique_ptr<NetIO> make_system_transport(const std::string &url) { return std::make_unique<ScriptedTransport>(url); }
std::unique_ptr<NetIO> make_file_transport(const std::string &url) { return std::make_unique<ScriptedTransport>(url); }
