// What only the POSIX twin of the native file operations shows: the long form reaches the name it
// was made from, and links in the way are never followed.
#include "io/native_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "io/long_path.h"

namespace {

namespace fs = std::filesystem;

class NativeFilePosix : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / "zelvan-native-file-posix";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::wstring at(const std::string &name) const { return long_path((dir_ / name).string()); }
  fs::path dir_;
};

TEST_F(NativeFilePosix, ForbiddenCharactersAndDotsReachTheNameTheyCameFrom) {
  std::FILE *file = native_open(at("a:b?"), "w", 0640);
  ASSERT_TRUE(file);
  std::fclose(file);
  EXPECT_TRUE(fs::exists(dir_ / "a:b?"));
  fs::create_directory(dir_ / "d");
  EXPECT_NE(native_get_attributes(at("d/../a:b?")), kNoAttributes);
  struct stat status;
  ASSERT_EQ(stat((dir_ / "a:b?").c_str(), &status), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(status.st_mode & 0777, 0640u & ~mask);
}

TEST_F(NativeFilePosix, LinksAreNeitherFollowedNorWrittenThrough) {
  std::ofstream(dir_ / "target") << "keep";
  fs::create_symlink(dir_ / "target", dir_ / "link");
  EXPECT_EQ(native_open(at("link"), "w", 0644), nullptr);
  EXPECT_EQ(errno, EACCES);
  EXPECT_FALSE(native_get_attributes(at("link")) & kAttributeDirectory);
  fs::create_directory(dir_ / "dir");
  fs::create_directory_symlink(dir_ / "dir", dir_ / "dirlink");
  EXPECT_FALSE(native_get_attributes(at("dirlink")) & kAttributeDirectory);
  EXPECT_TRUE(native_delete(at("link"), false));
  EXPECT_TRUE(native_delete(at("dirlink"), false));
  EXPECT_TRUE(fs::exists(dir_ / "target"));
  EXPECT_TRUE(fs::is_directory(dir_ / "dir"));
  std::ifstream in(dir_ / "target");
  std::string content;
  in >> content;
  EXPECT_EQ(content, "keep");
}

} // namespace
