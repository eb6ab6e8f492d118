/*
 * Checks how a package record splits its version text and reads its installed file list. The lists
 * are gzip data placed in the in-memory files under the path made from the package name. Reading
 * starts with the first line and goes on one line at a time until an empty string comes back, and
 * the log shows which failures are reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "packages/zelpackage.h"
#include "test_log.h"
#include "zelfile_memory.h"

namespace {

// text as one gzip member, the way the install engine writes file lists.
std::string gzip(const std::string &text) {
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // format.
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The whole text is compressed in one call, so the buffer must be large enough for the stream to
  // end there. It is cut to the bytes written afterwards.
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef *>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

const char kListPath[] = "/etc/setup/foo.lst.gz";

class FileListTest : public ::testing::Test {
protected:
  void SetUp() override { zelfile_memory().clear(); }

  // An empty string marks the end, and the first call opens the list from the top.
  std::vector<std::string> read_all(_packageversion &version) {
    std::vector<std::string> lines;
    for (std::string line = version.first_file(); !line.empty(); line = version.next_file())
      lines.push_back(line);
    return lines;
  }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  zelpackage foo{"foo", package_binary};
};

} // namespace

TEST(ZelPackage, SplitsTheCanonicalVersionAtTheLastDash) {
  struct Case {
    const char *canonical, *vendor, *release;
  } cases[] = {
      {"4.1.10-4", "4.1.10", "4"}, {"3.0", "3.0", "0"}, {"1.2-3-4", "1.2-3", "4"},
      {"1.0-", "1.0", ""},         {"-1", "", "1"},     {"", "", "0"},
  };
  // A missing dash gives release 0, whereas a dash with nothing after it gives an empty release.
  // So 3.0 has release 0 and 1.0- has none.
  for (const Case &c : cases) {
    zelpackage version("foo", package_binary);
    version.set_canonical_version(c.canonical);
    EXPECT_EQ(version.canonical_version(), c.canonical);
    EXPECT_EQ(version.vendor_version(), c.vendor) << c.canonical;
    EXPECT_EQ(version.package_release(), c.release) << c.canonical;
  }
  zelpackage installed("bash", "bash-4.1.10-4.tar.bz2", "4.1.10-4", 1, package_binary);
  EXPECT_EQ(installed.vendor_version(), "4.1.10");
  EXPECT_EQ(installed.file_name(), "bash-4.1.10-4.tar.bz2");
  EXPECT_EQ(installed.status(), 1);
  EXPECT_FALSE(installed.picked);
}

TEST_F(FileListTest, ReadsTheListLineByLine) {
  // One line ends in a carriage return and newline, and the last has no line end. Both must come
  // back as bare text.
  zelfile_memory().files[kListPath] = gzip("usr/\nusr/bin/\nusr/bin/foo.exe\r\netc/foo.conf");
  EXPECT_EQ(read_all(foo), (std::vector<std::string>{"usr/", "usr/bin/", "usr/bin/foo.exe", "etc/foo.conf"}));
  EXPECT_EQ(foo.next_file(), "");
  // first_file starts again from the top.
  EXPECT_EQ(foo.first_file(), "usr/");
  EXPECT_EQ(foo.next_file(), "usr/bin/");
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(FileListTest, LongLinesComeBackInPieces) {
  // This is the longest piece returned at once. With two more characters on the line, the
  // remaining bc comes back as a line of its own.
  std::string longest(zelpackage::line_capacity - 1, 'a');
  zelfile_memory().files[kListPath] = gzip(longest + "bc\nd\n");
  EXPECT_EQ(read_all(foo), (std::vector<std::string>{longest, "bc", "d"}));
}

TEST_F(FileListTest, MissingUnreadableOrEmptyLists) {
  // No list, and nothing open: both give "" without a word in the log.
  EXPECT_EQ(foo.first_file(), "");
  EXPECT_EQ(foo.next_file(), "");
  // A list that is not compressed is not read.
  zelfile_memory().files[kListPath] = "usr/bin/foo.exe\n";
  EXPECT_EQ(foo.first_file(), "");
  EXPECT_TRUE(log.messages().empty());

  // This is a valid gzip file without content. Unlike a missing list, it is reported as corrupt.
  zelfile_memory().files[kListPath] = gzip("");
  EXPECT_EQ(foo.first_file(), "");
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"Corrupt package listing for foo, can't uninstall old files."}));
}

TEST_F(FileListTest, RemoveClosesAndDeletesTheList) {
  zelfile_memory().files[kListPath] = gzip("a\nb\n");
  // This name begins with foo as well, and its list must survive the removal.
  zelfile_memory().files["/etc/setup/foobar.lst.gz"] = gzip("c\n");
  EXPECT_EQ(foo.first_file(), "a");
  // The list is still open after one line, so removal must also end the reading.
  foo.remove_file_list();
  EXPECT_EQ(foo.next_file(), "");
  EXPECT_EQ(zelfile_memory().files.count(kListPath), 0u);
  EXPECT_EQ(zelfile_memory().files.count("/etc/setup/foobar.lst.gz"), 1u);
  // Removing a list that is not there is harmless.
  foo.remove_file_list();
}
