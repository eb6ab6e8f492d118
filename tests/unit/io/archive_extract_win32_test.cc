// Extraction of a compressed archive onto a real disk, under a scratch install root.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "io/archive_tar.h"
#include "io/compress.h"
#include "io/mount.h"
#include "test_log.h"

namespace fs = std::filesystem;
using namespace fixtures;

namespace {

// A file that cannot be opened gives a text that matches none of the expected contents, so the
// comparison fails with a readable message.
std::string read_url(const std::string &url) {
  std::unique_ptr<io_stream> in = io_stream::open(url, "rb", 0);
  return in ? read_all(*in) : "(cannot open)";
}

class DiskExtraction : public ::testing::Test {
protected:
  void SetUp() override {
    // GetTempPathA ends its result with a backslash, so the directory name is appended directly.
    // The process id keeps test processes that run at the same time apart.
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    scratch = std::string(temp) + "zelvan_tar_" + std::to_string(GetCurrentProcessId());
    // Clears what an earlier process with the same id may have left behind, before the empty root
    // is made.
    fs::remove_all(scratch);
    fs::create_directories(scratch + "\\root");
    read_mounts(scratch + "\\root");
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a file that cannot be deleted does not
    // fail the test.
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  std::string scratch;
};

} // namespace

TEST_F(DiskExtraction, CompressedArchiveLandsUnderTheRootAndNothingEscapes) {
  const std::string tool = sample_text(50000);
  TarEntry executable = tar_item("usr/bin/tool", '0', tool);
  executable.mode = 0755;
  // Ordinary entries are mixed with ones that climb out by slash or backslash, climb out through a
  // hard link's target, look absolute, or would put a file or link where a directory belongs. One
  // archive thus shows that a refusal does not stop the entries after it.
  const std::string bytes =
      tar_entry(tar_item("usr/share/doc/", '5')) + tar_entry(executable) +
      tar_entry(tar_item("usr/bin/hard", '1', "", "usr/bin/tool")) +
      tar_entry(tar_item("usr/bin/soft", '2', "", "../lib/x")) + tar_entry(tar_item("../x", '0', "evil")) +
      tar_entry(tar_item("a/..\\..\\..\\y", '0', "evil")) + tar_entry(tar_item("a/hard", '1', "", "../../../z")) +
      tar_entry(tar_item("/abs", '0', "inside")) + tar_entry(tar_item("C:drive", '0', "c")) +
      tar_entry(tar_item("\\\\srv\\share", '0', "s")) + tar_entry(tar_item(".", '0', "root")) +
      tar_entry(tar_item("./", '2', "", "x")) + tar_entry(tar_item("usr/bin/.", '0', "bin")) +
      tar_entry(tar_item("caf\xc3\xa9", '0', "utf-8")) +
      tar_long_name_entry(tar_item("usr/share/doc/" + std::string(150, 'd'), '0', "long")) + tar_end();

  // Three layers are stacked: gzip data in memory, the decompressor reading it, and the tar reader
  // on top.
  std::unique_ptr<io_stream> file = memory_stream(gzip_bytes(bytes));
  std::unique_ptr<io_stream> decompressed = compress::decompress(file);
  ASSERT_TRUE(decompressed);
  std::unique_ptr<archive_tar> tar = archive_tar::open_archive(decompressed);
  ASSERT_TRUE(tar);
  std::vector<std::string> results;
  while (tar->next_entry() == archive_next::entry)
    results.push_back(tar->entry().name + "=" + std::to_string(archive::extract_current(*tar, "zelfile://", "/")));
  EXPECT_EQ(results, (std::vector<std::string>{"usr/share/doc/=0", "usr/bin/tool=0", "usr/bin/hard=0", "usr/bin/soft=0",
                                               "../x=9", "a/..\\..\\..\\y=9", "a/hard=9", "/abs=0", "C:drive=0",
                                               "\\\\srv\\share=0", ".=9", "./=9", "usr/bin/.=9", "caf\xc3\xa9=0", "usr/share/doc/" + std::string(150, 'd') + "=0"}));

  const std::string root = scratch + "\\root";
  EXPECT_TRUE(fs::is_directory(root + "\\usr\\share\\doc"));
  EXPECT_TRUE(same_bytes(read_url("zelfile:///usr/bin/tool"), tool));
  EXPECT_TRUE(same_bytes(read_url("zelfile:///usr/bin/hard"), tool));
  // A symbolic link is stored as a file: 10 bytes of marker, 8 of target and a closing zero byte
  // make 19. The length is given because a plain literal would end at the zero.
  EXPECT_EQ(read_url("zelfile:///usr/bin/soft"), std::string("!<symlink>../lib/x\0", 19));
  EXPECT_EQ(read_url("zelfile:///abs"), "inside");
  // A colon or backslash cannot be part of a Windows file name as it stands, so these two are read
  // back through their URLs and not looked up on the disk.
  EXPECT_EQ(read_url("zelfile:///C:drive"), "c");
  EXPECT_EQ(read_url("zelfile:///\\\\srv\\share"), "s");
  EXPECT_EQ(read_url("zelfile:///usr/share/doc/" + std::string(150, 'd')), "long");

  std::vector<std::string> beside_root;
  // Lists the directory that holds the root, where "../x" would have landed as "x".
  for (const auto &entry : fs::directory_iterator(scratch))
    beside_root.push_back(entry.path().filename().string());
  EXPECT_EQ(beside_root, std::vector<std::string>{"root"}) << "nothing was written outside the root";
  EXPECT_FALSE(fs::exists(root + "\\a")) << "a refused entry makes no directories either";
  EXPECT_TRUE(fs::is_directory(root + "\\bin")) << "(/usr/bin is mounted there) a file named like a directory never replaces it";
  EXPECT_EQ(io_stream::remove("zelfile:///"), 1) << "the root is never moved out of the way";
  // "/usr/.." comes down to the root as well, so it must be refused like "/". The check for
  // bin\\tool that follows shows that the tree is still there.
  EXPECT_EQ(io_stream::remove("zelfile:///usr/.."), 1);
  EXPECT_TRUE(fs::exists(root + "\\bin\\tool"));
  // The bytes c3 a9 are U+00E9 in UTF-8. A wide path is used for the check so that the ANSI code
  // page plays no part in it.
  EXPECT_TRUE(fs::exists(fs::path(root).wstring() + L"\\caf\u00e9")) << "member names are UTF-8";
}

TEST_F(DiskExtraction, WhatIsInTheWayIsReplacedNotWrittenThrough) {
  const std::string share = scratch + "\\root\\usr\\share";
  // A directory already stands where the archive has a regular file called "dir".
  fs::create_directories(share + "\\dir");
  {
    // Each stream is a temporary that closes at the end of its statement, so neither file is open
    // when the attribute is set and the link made.
    std::ofstream(share + "\\readonly") << "old";
    std::ofstream(share + "\\other") << "shared";
  }
  // Windows does not open a read-only file for writing, so the extraction has to replace it.
  SetFileAttributesA((share + "\\readonly").c_str(), FILE_ATTRIBUTE_READONLY);
  // "linked" and "other" are now two names of one file. Writing into "linked" would change "other"
  // too, which the "shared" check below would catch.
  ASSERT_TRUE(CreateHardLinkA((share + "\\linked").c_str(), (share + "\\other").c_str(), nullptr));
  const std::string bytes = tar_entry(tar_item("usr/share/readonly", '0', "new")) +
                            tar_entry(tar_item("usr/share/linked", '0', "new")) +
                            tar_entry(tar_item("usr/share/dir", '0', "file")) +
                            tar_entry(tar_item("usr/share/fresh", '0', "fresh")) + tar_end();
  std::unique_ptr<io_stream> file = memory_stream(bytes);
  std::unique_ptr<archive_tar> tar = archive_tar::open_archive(file);
  ASSERT_TRUE(tar);
  while (tar->next_entry() == archive_next::entry)
    EXPECT_EQ(archive::extract_current(*tar, "zelfile://", "/"), 0) << tar->entry().name;
  EXPECT_EQ(read_url("zelfile:///usr/share/readonly"), "new");
  EXPECT_EQ(read_url("zelfile:///usr/share/linked"), "new");
  EXPECT_EQ(read_url("zelfile:///usr/share/other"), "shared") << "the other name of a hard link keeps its content";
  EXPECT_EQ(read_url("zelfile:///usr/share/dir"), "file");
  EXPECT_EQ(read_url("zelfile:///usr/share/fresh"), "fresh");
  // Getting past a read-only file and a directory has to work without a log line that mentions
  // fopen.
  for (const std::string &line : log.messages())
    EXPECT_EQ(line.find("fopen"), std::string::npos) << line;
}
