#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "frame/utf8.h"
#include "net/geturl.h"
#include "net/retrieval_display.h"
#include "transports/netio.h"
#include "scripted_boxes.h"
#include "test_log.h"

namespace {

namespace fs = std::filesystem;

class FileTransport : public ::testing::Test {
protected:
  FileTransport() {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("zelvan net (" + std::to_string(random()) + ")");
    fs::create_directories(dir_);
    std::ofstream(dir_ / "setup.ini", std::ios::binary) << "setup-version: 2.844\n";
  }
  ~FileTransport() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string native(const std::string &name) const { return wide_to_utf8((dir_ / name).wstring()); }

  QuietStdout quiet_;
  TestLog &log_ = fresh_test_log();
  ScriptedBoxes boxes_;
  fs::path dir_;
};

TEST_F(FileTransport, ReadsFileUrlsInAnyCaseAndPlainPaths) {
  for (const std::string &url : {"file://" + native("setup.ini"), "FILE://" + native("setup.ini"), native("setup.ini")}) {
    std::unique_ptr<NetIO> transport = NetIO::open(url, ConnectionSettings{});
    ASSERT_NE(transport, nullptr) << url;
    EXPECT_EQ(transport->file_size, 21);
    char buffer[64];
    const int64_t got = transport->read(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), "setup-version: 2.844\n");
    EXPECT_EQ(transport->read(buffer, sizeof buffer), 0);
  }
}

TEST_F(FileTransport, AMissingFileIsNoteOneHundredEightAndNoTransport) {
  EXPECT_EQ(NetIO::open("file://" + native("missing.ini"), ConnectionSettings{}), nullptr);
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "Can't open " + native("missing.ini") + " for reading: No such file or directory");
}

TEST_F(FileTransport, RetrievalCopiesIntoAFile) {
  RetrievalDisplay display(nullptr);
  EXPECT_EQ(get_url_to_file("file://" + native("setup.ini"), native("copy.ini"), 21, ConnectionSettings{}, display), 0);
  std::ifstream copy(dir_ / "copy.ini", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), std::istreambuf_iterator<char>()),
            "setup-version: 2.844\n");
}

} // namespace
