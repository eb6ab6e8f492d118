// The native file operations on a scratch directory, one contract for both builds.
#include "io/native_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "io/long_path.h"
#include "test_log.h"

namespace {

namespace fs = std::filesystem;

class NativeFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zelvan-native-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(dir_, ignored))
      native_set_attributes(at(fs::relative(entry.path(), dir_).generic_string()), 0);
    fs::remove_all(dir_, ignored);
  }
  std::string path(const std::string &name) const { return (dir_ / name).string(); }
  std::wstring at(const std::string &name) const { return long_path(path(name)); }
  void write(const std::string &name, const std::string &content) const {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string read(const std::string &name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  fs::path dir_;
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
};

// Opens and gives errno, 0 when the file opened (and is closed again).
int open_errno(const std::wstring &long_form, const std::string &mode) {
  errno = 0;
  std::FILE *file = native_open(long_form, mode, 0644);
  if (!file)
    return errno;
  std::fclose(file);
  return 0;
}

TEST_F(NativeFile, OpenModesAndTheErrnoOfEachRefusal) {
  write("there", "old");
  fs::create_directory(dir_ / "sub");
  struct Case {
    std::wstring name;
    const char *mode;
    int error;
  };
  const Case cases[] = {
      {at("there"), "r", 0},         {at("there"), "rb+", 0},     {at("new"), "wx", 0},
      {at("there"), "wx", EEXIST},   {at("missing"), "r", ENOENT}, {at("nodir/f"), "w", ENOENT},
      {at("there/f"), "w", ENOENT},  {at("sub"), "r", EACCES},    {at("sub"), "w", EACCES},
      {at("there"), "q", EINVAL},    {at("there"), "rx", EINVAL}, {at("there"), "", EINVAL},
      {std::wstring(), "r", EINVAL},
  };
  for (const Case &c : cases)
    EXPECT_EQ(open_errno(c.name, c.mode), c.error) << path("") << " mode " << c.mode;
  EXPECT_EQ(read("there"), "old");
}

TEST_F(NativeFile, WriteTruncatesAppendAddsAndTextModeIsBinary) {
  write("f", "0123456789");
  std::FILE *file = native_open(at("f"), "wt", 0);
  ASSERT_TRUE(file);
  std::fputs("a\nb", file);
  std::fclose(file);
  file = native_open(at("f"), "ab", 0);
  ASSERT_TRUE(file);
  std::fputs("c", file);
  std::fclose(file);
  EXPECT_EQ(read("f"), "a\nbc");
  EXPECT_EQ(native_size(at("f")), 4u);
  EXPECT_EQ(native_size(at("missing")), 0u);
}

TEST_F(NativeFile, AttributesOfFilesDirectoriesAndWhatIsMissing) {
  write("f", "x");
  fs::create_directory(dir_ / "d");
  EXPECT_EQ(native_get_attributes(at("missing")), kNoAttributes);
  EXPECT_EQ(native_get_attributes(std::wstring()), kNoAttributes);
  EXPECT_TRUE(native_get_attributes(at("d")) & kAttributeDirectory);
  const uint32_t plain = native_get_attributes(at("f"));
  ASSERT_NE(plain, kNoAttributes);
  EXPECT_FALSE(plain & (kAttributeDirectory | kAttributeReadOnly | kAttributeSystem | kAttributeDevice));

  ASSERT_TRUE(native_set_attributes(at("f"), kAttributeReadOnly));
  EXPECT_TRUE(native_get_attributes(at("f")) & kAttributeReadOnly);
  ASSERT_TRUE(native_set_attributes(at("f"), 0));
  EXPECT_FALSE(native_get_attributes(at("f")) & kAttributeReadOnly);
  // What was written stays readable and writable again.
  EXPECT_EQ(open_errno(at("f"), "a"), 0);
  EXPECT_FALSE(native_set_attributes(at("missing"), 0));
}

TEST_F(NativeFile, SymbolicLinksAreNewSystemFilesHoldingTheTarget) {
  ASSERT_EQ(native_make_symlink(at("link"), "/usr/bin/target"), 0);
  EXPECT_EQ(read("link"), std::string("!<symlink>/usr/bin/target") + '\0');
  const uint32_t attributes = native_get_attributes(at("link"));
  EXPECT_TRUE(attributes & kAttributeSystem);
  EXPECT_FALSE(attributes & kAttributeReadOnly);
  // Never replacing what has the name, and never cutting a target.
  EXPECT_EQ(native_make_symlink(at("link"), "/other"), 1);
  EXPECT_EQ(read("link"), std::string("!<symlink>/usr/bin/target") + '\0');
  EXPECT_EQ(native_make_symlink(at("long"), std::string(4096, 'a')), 1);
  EXPECT_EQ(native_get_attributes(at("long")), kNoAttributes);
  EXPECT_EQ(native_make_symlink(at("nodir/link"), "/x"), 1);
}

TEST_F(NativeFile, HardLinksShareTheContentAndReplaceAFile) {
  write("a", "first");
  write("b", "second");
  ASSERT_EQ(native_make_hardlink(at("b"), at("a")), 0);
  EXPECT_EQ(read("b"), "first");
  std::FILE *file = native_open(at("a"), "a", 0);
  ASSERT_TRUE(file);
  std::fputs("+", file);
  std::fclose(file);
  EXPECT_EQ(read("b"), "first+");
  EXPECT_EQ(native_make_hardlink(at("c"), at("missing")), 1);
  fs::create_directory(dir_ / "d");
  EXPECT_EQ(native_make_hardlink(at("d"), at("a")), 1);
  EXPECT_TRUE(fs::is_directory(dir_ / "d"));
}

TEST_F(NativeFile, RenameReplacesOnlyWhenAsked) {
  write("from", "new");
  write("to", "old");
  EXPECT_FALSE(native_rename(at("from"), at("to"), false));
  EXPECT_EQ(read("from"), "new");
  EXPECT_EQ(read("to"), "old");
  ASSERT_TRUE(native_rename(at("from"), at("to"), true));
  EXPECT_EQ(read("to"), "new");
  EXPECT_FALSE(fs::exists(dir_ / "from"));
  EXPECT_FALSE(native_rename(at("missing"), at("other"), true));
  EXPECT_FALSE(native_rename(at("to"), std::wstring(), true));

  fs::create_directories(dir_ / "d1" / "in");
  fs::create_directory(dir_ / "d2");
  EXPECT_FALSE(native_rename(at("d1"), at("d2"), false));
  ASSERT_TRUE(native_rename(at("d1"), at("d3"), false));
  EXPECT_TRUE(fs::is_directory(dir_ / "d3" / "in"));

  write("x", "1");
  EXPECT_EQ(native_rename_replacing(path("x"), path("to")), 0);
  EXPECT_EQ(read("to"), "1");
  EXPECT_EQ(native_unlink(path("to")), 0);
  EXPECT_EQ(native_unlink(path("to")), -1);
}

TEST_F(NativeFile, DeleteTakesOnlyTheKindItIsAskedFor) {
  write("f", "x");
  fs::create_directories(dir_ / "full" / "in");
  fs::create_directory(dir_ / "empty");
  EXPECT_FALSE(native_delete(at("f"), true));
  EXPECT_FALSE(native_delete(at("empty"), false));
  EXPECT_FALSE(native_delete(at("full"), true));
  EXPECT_FALSE(native_delete(at("missing"), false));
  EXPECT_TRUE(native_delete(at("f"), false));
  EXPECT_TRUE(native_delete(at("empty"), true));
  EXPECT_FALSE(fs::exists(dir_ / "f"));
  EXPECT_FALSE(fs::exists(dir_ / "empty"));
  EXPECT_TRUE(fs::exists(dir_ / "full" / "in"));
}

TEST_F(NativeFile, RemoveDirectorySaysWhetherTheDirectoryIsStillThere) {
  write("f", "x");
  fs::create_directories(dir_ / "full" / "in");
  fs::create_directory(dir_ / "empty");
  EXPECT_EQ(native_remove_directory(at("empty")), native_rmdir_result::removed);
  EXPECT_EQ(native_remove_directory(at("full")), native_rmdir_result::still_there);
  EXPECT_EQ(native_remove_directory(at("empty")), native_rmdir_result::not_found);
  EXPECT_EQ(native_remove_directory(at("no/d")), native_rmdir_result::not_found);
  EXPECT_EQ(native_remove_directory(at("f")), native_rmdir_result::not_found);
  EXPECT_FALSE(fs::exists(dir_ / "empty"));
  EXPECT_TRUE(fs::exists(dir_ / "full" / "in"));
  EXPECT_TRUE(fs::exists(dir_ / "f"));
}

TEST_F(NativeFile, DeleteFileSaysWhatItFoundAndTakesReadOnlyFiles) {
  write("f", "x");
  write("read-only", "x");
  ASSERT_TRUE(native_set_attributes(at("read-only"), kAttributeReadOnly));
  fs::create_directory(dir_ / "d");
  EXPECT_EQ(native_delete_file(at("f")), native_delete_result::deleted);
  EXPECT_EQ(native_delete_file(at("read-only")), native_delete_result::deleted);
  EXPECT_EQ(native_delete_file(at("f")), native_delete_result::missing);
  EXPECT_EQ(native_delete_file(at("no/f")), native_delete_result::missing);
  EXPECT_EQ(native_delete_file(std::wstring()), native_delete_result::missing);
  EXPECT_EQ(native_delete_file(at("d")), native_delete_result::directory);
  EXPECT_FALSE(fs::exists(dir_ / "f"));
  EXPECT_FALSE(fs::exists(dir_ / "read-only"));
  EXPECT_TRUE(fs::is_directory(dir_ / "d"));
}

TEST_F(NativeFile, CreateDirectorySaysWhatStoodInTheWay) {
  write("f", "x");
  EXPECT_EQ(native_create_directory(at("d"), 0755), native_mkdir_result::created);
  EXPECT_TRUE(fs::is_directory(dir_ / "d"));
  EXPECT_EQ(native_create_directory(at("d"), 0755), native_mkdir_result::exists);
  EXPECT_EQ(native_create_directory(at("f"), 0), native_mkdir_result::exists);
  EXPECT_EQ(native_create_directory(at("no/d"), 0), native_mkdir_result::missing_parent);
  EXPECT_EQ(native_create_directory(std::wstring(), 0), native_mkdir_result::failed);
}

// Seconds of the last write as the C library reads them.
time_t mtime_of(const std::string &path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mtime : 0;
}

TEST_F(NativeFile, LastWriteTimesByNameAndThroughAnOpenFile) {
  write("f", "x");
  const time_t when = 1600000000;
  ASSERT_TRUE(native_set_mtime(at("f"), when));
  EXPECT_EQ(mtime_of(path("f")), when);
  EXPECT_FALSE(native_set_mtime(at("missing"), when));

  std::FILE *file = native_open(at("g"), "w", 0644);
  ASSERT_TRUE(file);
  std::fputs("buffered", file);
  ASSERT_TRUE(native_set_file_mtime(file, when + 60));
  std::fclose(file);
  // The buffered bytes went out before the time was set: closing does not change it again.
  EXPECT_EQ(read("g"), "buffered");
  EXPECT_EQ(mtime_of(path("g")), when + 60);
}

} // namespace
