/*
 * Writes a package's file list with FileListWriter into the in-memory zelfile store and reads it
 * back through zelpackage, so the stored path, mode and compression are checked along with the
 * member names and their order.
 */
#include <gtest/gtest.h>

#include "packages/file_list.h"
#include "packages/zelpackage.h"
#include "test_log.h"
#include "zelfile_memory.h"

namespace {

class FileListWriterTest : public ::testing::Test {
protected:
  void SetUp() override { zelfile_memory().clear(); }
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
};

} // namespace

TEST_F(FileListWriterTest, WrittenListReadsBackInArchiveOrder) {
  const std::vector<std::string> members = {"usr/", "usr/bin/", "usr/bin/ls.exe", "etc/Z file with blanks"};
  {
    // The inner scope destroys the writer before the stored bytes are examined, so its destructor
    // has run by then.
    FileListWriter writer("coreutils");
    ASSERT_EQ(writer.status(), FileListWriter::Writing);
    for (const std::string &member : members)
      EXPECT_TRUE(writer.add(member));
  }
  EXPECT_EQ(zelfile_memory().modes["/etc/setup/coreutils.lst.gz"], 0644u);
  const std::string &stored = zelfile_memory().files["/etc/setup/coreutils.lst.gz"];
  ASSERT_GE(stored.size(), 2u);
  EXPECT_EQ(stored.substr(0, 2), "\x1f\x8b"); // gzip

  zelpackage installed("coreutils", "coreutils-9.0-1.tar.xz", "9.0-1", 1, package_binary);
  std::vector<std::string> read;
  // An empty string ends the loop, so an empty member name would cut the list short.
  for (std::string line = installed.first_file(); !line.empty(); line = installed.next_file())
    read.push_back(line);
  EXPECT_EQ(read, members);
}
