// Directory chains on a scratch directory, through the native file operations of either build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "io/mount.h"
#include "test_log.h"

namespace {

namespace fs = std::filesystem;

class MakeDirectories : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / "zelvan-make-directories";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string &relative) const { return (dir_ / relative).string(); }
  fs::path dir_;
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
};

TEST_F(MakeDirectories, ChainsForDirectoriesAndForTheParentsOfFiles) {
  EXPECT_EQ(make_directories(true, path("a/b/c"), 0755), 0);
  EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "c"));
  EXPECT_EQ(make_directories(true, path("a/b/c"), 0755), 0);
  EXPECT_EQ(make_directories(false, path("x/y/file"), 0644), 0);
  EXPECT_TRUE(fs::is_directory(dir_ / "x" / "y"));
  EXPECT_FALSE(fs::exists(dir_ / "x" / "y" / "file"));
}

TEST_F(MakeDirectories, AFileInTheWayIsLeftAndTheChainFails) {
  std::ofstream(dir_ / "data") << "someone's";
  EXPECT_EQ(make_directories(true, path("data"), 0755), 1);
  EXPECT_EQ(make_directories(true, path("data/below"), 0755), 1);
  EXPECT_EQ(make_directories(false, path("data/below/file"), 0644), 1);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "data"));
  ASSERT_FALSE(log.messages().empty());
  EXPECT_EQ(log.messages().front(), "\"" + path("data") + "\" is a file where a directory is needed; it is left as it is");
}

} // namespace
