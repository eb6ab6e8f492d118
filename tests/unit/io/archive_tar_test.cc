/*
 * Checks the tar reader against archives built byte by byte in memory. Most tests open one, step
 * through it with next_entry and compare names, types, link targets and data, often through the
 * listing helper, which reads each entry before going on. The recurring question is how a listing
 * stops: at a proper end or as damaged. Cut data, failing reads and malformed size fields must
 * give the second, and both answers must stay the same when asked again. Other tests cover long
 * names, skipped entry types and reading through a decompressor.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "io/archive_entry_stream.h"
#include "io/archive_tar.h"
#include "io/compress.h"
#include "memory_provider.h"

using namespace fixtures;

namespace {

// parent goes away on return, so the archive has to have taken the stream over by then. Bytes that
// are not a tar give null. A test that wants the refused stream back calls open_archive itself.
std::unique_ptr<archive_tar> open_tar(const std::string &bytes) {
  std::unique_ptr<io_stream> parent = memory_stream(bytes);
  return archive_tar::open_archive(parent);
}

// Every entry as "name type [target]", reading each one's data; last: what ended the listing.
std::vector<std::string> listing(archive_tar &tar, std::vector<std::string> *data = nullptr,
                                 archive_next *last = nullptr) {
  std::vector<std::string> out;
  archive_next next;
  while ((next = tar.next_entry()) == archive_next::entry) {
    const archive_entry &entry = tar.entry();
    // The type appears as its number, which the expected lists use: 1 for a file, 2 for a hard
    // link, 3 for a symbolic link and 4 for a directory.
    std::string line = entry.name + " " + std::to_string(entry.type);
    if (!entry.link_target.empty())
      line += " " + entry.link_target;
    out.push_back(line);
    archive_entry_stream stream(tar);
    std::string bytes = read_all(stream);
    // One string is added per entry, empty for directories and links, so data and names share
    // their indexes.
    if (data)
      data->push_back(bytes);
  }
  if (last)
    *last = next;
  return out;
}

// Adds no end blocks; a test that wants them appends tar_end().
std::string entries(std::initializer_list<TarEntry> list) {
  std::string out;
  for (const TarEntry &entry : list)
    out += tar_entry(entry);
  return out;
}

} // namespace

TEST(TarReader, RecognisesGnuAndPosixHeadersOnly) {
  for (const char *magic : {"gnu", "posix"}) {
    TarEntry entry = tar_item("a", '0', "x");
    entry.magic = magic;
    EXPECT_TRUE(open_tar(tar_entry(entry) + tar_end())) << magic;
  }
  // The 1024 zero bytes are an end mark without an entry before it. The cut at 260 leaves three
  // bytes of the magic, which starts at offset 257.
  for (const std::string &bytes : {std::string("not a tar at all"), std::string(), std::string(1024, '\0'),
                                   tar_entry(tar_item("a", '0', "x")).substr(0, 260)}) {
    std::unique_ptr<io_stream> parent = memory_stream(bytes);
    EXPECT_FALSE(archive_tar::open_archive(parent));
    ASSERT_TRUE(parent) << "the caller keeps a stream that is not a tar";
    // Reading the whole input back shows that the failed attempt also returned the stream to its
    // start.
    EXPECT_EQ(read_all(*parent), bytes);
  }
}

TEST(TarReader, ListsEntriesWithTypesTargetsAndData) {
  const std::string body = sample_text(1300);
  // Type '\0' is how old archives mark a regular file and '7' is a contiguous file. Both are to be
  // listed as ordinary files, type 1.
  const std::string archive =
      entries({tar_item("usr/", '5'), tar_item("usr/a", '0', body), tar_item("usr/b", '\0', "old"),
               tar_item("usr/c", '7', "contiguous"), tar_item("usr/h", '1', "", "usr/a"),
               tar_item("usr/s", '2', "", "../lib/a"), tar_item("empty", '0')});
  const std::vector<std::string> expected = {"usr/ 4",        "usr/a 1",          "usr/b 1", "usr/c 1",
                                             "usr/h 2 usr/a", "usr/s 3 ../lib/a", "empty 1"};
  // An archive that ends without its two zero blocks ends like one that has them.
  for (const std::string &bytes : {archive + tar_end(), archive}) {
    auto tar = open_tar(bytes);
    ASSERT_TRUE(tar);
    std::vector<std::string> data;
    archive_next last = archive_next::entry;
    EXPECT_EQ(listing(*tar, &data, &last), expected);
    EXPECT_EQ(last, archive_next::end);
    ASSERT_EQ(data.size(), expected.size());
    // Index 1, because the directory "usr/" comes first with empty data.
    EXPECT_TRUE(same_bytes(data[1], body));
    EXPECT_EQ(data[2], "old");
    EXPECT_EQ(data[3], "contiguous");
    EXPECT_EQ(tar->next_entry(), archive_next::end) << "the end stays the end";
    EXPECT_EQ(tar->entry().name, "");
  }
}

TEST(TarReader, EntriesGiveHeaderFields) {
  TarEntry entry = tar_item("bin/tool", '0', "abc");
  entry.mode = 0755;
  entry.mtime = 1234567890;
  auto tar = open_tar(tar_entry(entry) + tar_end());
  ASSERT_EQ(tar->next_entry(), archive_next::entry);
  EXPECT_EQ(tar->entry().name, "bin/tool");
  EXPECT_EQ(tar->entry().mode, 0755u);
  EXPECT_EQ(tar->entry().mtime, 1234567890);
  EXPECT_EQ(tar->entry().size, 3u);
  archive_entry_stream file(*tar);
  EXPECT_EQ(file.get_permissions(), 0755u);
  EXPECT_EQ(file.get_mtime(), 1234567890);
  EXPECT_EQ(file.get_size(), 3u);
  // The entry's stream can only be read. After the refused write, the data must still come out
  // whole and from its start.
  EXPECT_EQ(file.write("x", 1), -1);
  EXPECT_EQ(file.error(), EBADF);
  EXPECT_EQ(read_all(file), "abc") << "misusing the entry's stream does not spoil the archive";
  EXPECT_EQ(file.tell(), 3);
  EXPECT_EQ(tar->next_entry(), archive_next::end);
}

TEST(TarReader, ReadsInAnyPieceSizeAndPassesOverUnreadData) {
  // 2000 and 700 are not multiples of 512, so both entries end in padding that has to be passed
  // over as well.
  const std::string first = sample_text(2000, 1), second = sample_text(700, 2);
  const std::string bytes =
      entries({tar_item("one", '0', first), tar_item("two", '0', second), tar_item("three", '0', "3")});
  auto tar = open_tar(bytes + tar_end());
  ASSERT_EQ(tar->next_entry(), archive_next::entry);
  ASSERT_EQ(tar->entry().name, "one");
  {
    archive_entry_stream file(*tar);
    EXPECT_TRUE(same_bytes(read_all(file, 100), first)) << "pieces that are not whole blocks";
  }
  ASSERT_EQ(tar->next_entry(), archive_next::entry);
  ASSERT_EQ(tar->entry().name, "two");
  char part[10];
  // Leaves 690 bytes of data and 324 of padding before the next header.
  ASSERT_EQ(tar->read_data(part, sizeof part), 10);
  ASSERT_EQ(tar->next_entry(), archive_next::entry);
  EXPECT_EQ(tar->entry().name, "three") << "the rest of a partly read entry is not taken for a header";
  EXPECT_EQ(tar->next_entry(), archive_next::end) << "an entry not read at all is passed over";
}

TEST(TarReader, NamesComeFromLongNameRecordsOrTheNameFieldAlone) {
  // 150 characters, too long for the header's name field.
  const std::string long_name = "deep/" + std::string(140, 'n') + "/leaf";
  TarEntry split = tar_item("file", '0', "x");
  // The prefix field is filled in but not used: the entry is listed as "file", not
  // "some/prefix/file".
  split.prefix = "some/prefix";
  split.magic = "posix";
  // Fills the name field to its last byte, so the reader has to stop at 100 without finding a
  // closing zero.
  TarEntry unterminated = tar_item(std::string(100, 'u'), '0', "y");
  TarEntry bad_sum = tar_item("badsum", '0');
  std::string bad_sum_bytes = tar_entry(bad_sum);
  // Overwrites the first digit of the checksum, which can be 3 at most, so the sum is now wrong.
  // The entry is still expected, as the reader does not refuse a bad checksum.
  bad_sum_bytes[148] = '7';
  auto tar = open_tar(tar_long_name_entry(tar_item(long_name, '0', "z")) + tar_entry(split) + tar_entry(unterminated) +
                      bad_sum_bytes + tar_end());
  EXPECT_EQ(listing(*tar),
            (std::vector<std::string>{long_name + " 1", "file 1", std::string(100, 'u') + " 1", "badsum 1"}));
}

TEST(TarReader, UnsupportedEntriesAreReportedAndSkipped) {
  // 5000 characters exceed the limit of 4096, so the record and the entry it names are both
  // dropped. "lost" must not turn up as data of another entry.
  TarEntry too_long = tar_item(std::string(5000, 'x'), '0', "lost");
  TarEntry unknown = tar_item("pax", 'x', "path=whatever\n");
  std::string bytes = tar_entry(tar_item("fifo", '6')) + tar_entry(tar_item("tty", '3')) +
                      tar_long_name_entry(too_long) + tar_entry(unknown) + tar_entry(tar_item("next", '0', "fine")) +
                      tar_end();
  // Capturing starts before the archive is opened and ends after the listing, so warnings from
  // either step are compared.
  testing::internal::CaptureStderr();
  auto tar = open_tar(bytes);
  std::vector<std::string> data;
  std::vector<std::string> names = listing(*tar, &data);
  std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_EQ(names, std::vector<std::string>{"next 1"});
  EXPECT_EQ(data, std::vector<std::string>{"fine"});
  EXPECT_EQ(warnings, "warning: not extracting special file fifo\n"
                      "warning: not extracting special file tty\n"
                      "error: long file name exceeds 4096 characters\n"
                      "error: unknown (or unsupported) file type `x'\n");
}

TEST(TarReader, ArchivesCutShortEndWithAnInputOutputError) {
  const std::string data = sample_text(3000);
  const std::string whole = tar_entry(tar_item("big", '0', data));
  {
    // Of the 3000 data bytes, 1488 are left behind the header. The entry itself is found, and
    // reading it ends with -1 instead of 0.
    auto tar = open_tar(whole.substr(0, 2000));
    ASSERT_EQ(tar->next_entry(), archive_next::entry);
    ASSERT_EQ(tar->entry().name, "big");
    archive_entry_stream file(*tar);
    int64_t last = 0;
    read_all(file, 16384, &last);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(file.error(), EIO);
    EXPECT_EQ(tar->next_entry(), archive_next::damaged);
  }
  // Inside a long-name record: no phantom entry, and no end either.
  const std::string record = tar_long_name_entry(tar_item(std::string(1500, 'q'), '0'));
  // Keeps the record's header and the first 512 of the 1501 bytes of its name.
  auto tar = open_tar(record.substr(0, 1024));
  EXPECT_EQ(tar->next_entry(), archive_next::damaged);
  EXPECT_EQ(tar->next_entry(), archive_next::damaged) << "damage stays damage";
}

TEST(TarReader, AnArchiveThatFailsBetweenTwoEntriesIsDamagedNotEnded) {
  const std::string first = tar_entry(tar_item("first", '0', "1"));
  const std::string second = tar_entry(tar_item("second", '0', "2"));
  MemoryProvider &files = memory_provider("memory-tar://");
  struct Case {
    const char *what;
    std::string bytes;
    // Reads fail after this many bytes, as a damaged decompression does.
    size_t readable;
    // What next_entry has to say once "first" has been read past. A nameless entry counts as the
    // end, even with "second" behind it.
    archive_next after_first;
  } cases[] = {
      // Without end blocks an archive may stop between two entries.
      {"ends after an entry", first, std::string::npos, archive_next::end},
      {"a header cut short", first + second.substr(0, 100), std::string::npos, archive_next::damaged},
      {"a read failing at the next header", first + second, first.size(), archive_next::damaged},
      {"a nameless entry", first + tar_entry(tar_item("", '0', "x")) + second, std::string::npos, archive_next::end},
  };
  for (const Case &c : cases) {
    files.clear();
    files.files["/a.tar"] = c.bytes;
    // npos means no limit. In the third case the limit is 1024, the exact length of "first", so
    // the failure meets the next header and must not pass for an archive without end blocks.
    files.read_limit = c.readable;
    std::unique_ptr<io_stream> parent = io_stream::open("memory-tar:///a.tar", "rb", 0);
    std::unique_ptr<archive_tar> tar = archive_tar::open_archive(parent);
    ASSERT_TRUE(tar) << c.what;
    ASSERT_EQ(tar->next_entry(), archive_next::entry) << c.what;
    EXPECT_EQ(tar->entry().name, "first") << c.what;
    EXPECT_EQ(tar->next_entry(), c.after_first) << c.what;
  }
}

// The entry "cover" carries the bytes of a whole entry "hidden" as its data; with the size field
// given, either the hidden entry is never seen or the cover's data is exactly those bytes.
TEST(TarReader, SizeFieldsThatAreNotValidNumbersEndTheArchive) {
  // 512 bytes of header and 7 of data, padded, make 1024 bytes: octal 2000, or 4 * 256 in
  // base-256. The valid fields below all spell that number.
  const std::string hidden = tar_entry(tar_item("hidden", '0', "payload"));
  // Lengths are given explicitly because these fields contain zero bytes, at which a plain literal
  // would end.
  const std::string base256_1024("\x80\0\0\0\0\0\0\0\0\0\x04\0", 12);
  struct Case {
    const char *what;
    std::string field; // the 12 bytes of the size field
    bool valid;
  } cases[] = {
      {"octal", std::string("00000002000\0", 12), true},
      {"octal led by blanks, ended by a blank", std::string("   2000 \0\0\0\0", 12), true},
      {"base-256", base256_1024, true},
      {"negative", std::string("-0000000005\0", 12), false},
      {"not octal", std::string("00000000089\0", 12), false},
      {"letters", std::string("abc\0\0\0\0\0\0\0\0\0", 12), false},
      {"empty", std::string(12, '\0'), false},
      {"digits after a blank", "0000 0002000", false},
      {"base-256 of 2^64-1", std::string("\x80\0\0\xff\xff\xff\xff\xff\xff\xff\xff\xff", 12), false},
      {"base-256 of 2^62", std::string("\x80\0\0\0\x40\0\0\0\0\0\0\0", 12), false},
      {"base-256 negative", std::string(12, '\xff'), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.field.size(), 12u);
    std::string cover = tar_entry(tar_item("cover", '0', hidden));
    // The size field takes 12 bytes from offset 124. The checksum no longer fits after this, which
    // the reader does not mind.
    cover.replace(124, 12, c.field);
    auto tar = open_tar(cover + tar_entry(tar_item("after", '0', "a")) + tar_end());
    ::testing::internal::CaptureStderr();
    std::vector<std::string> data;
    archive_next last = archive_next::entry;
    std::vector<std::string> names = listing(*tar, &data, &last);
    std::string warnings = ::testing::internal::GetCapturedStderr();
    if (c.valid) {
      // With the right size "hidden" is passed over as data. A size misread as 0 would make its
      // header the next entry.
      EXPECT_EQ(names, (std::vector<std::string>{"cover 1", "after 1"}));
      EXPECT_TRUE(same_bytes(data[0], hidden));
      EXPECT_EQ(last, archive_next::end);
    } else {
      // Neither "cover" nor "after" may appear: without a usable size the start of the next header
      // is unknown, so the reader stops there.
      EXPECT_EQ(names, std::vector<std::string>{});
      EXPECT_EQ(last, archive_next::damaged);
      EXPECT_EQ(warnings, "error: invalid size field in the tar header of cover\n");
    }
  }
}

TEST(TarReader, ReadsThroughADecompressor) {
  // The 5000 bytes of "a" span several blocks, so finding "b" after them shows that block
  // positions are kept when the bytes come from the decompressor.
  const std::string bytes = entries({tar_item("a", '0', sample_text(5000)), tar_item("b", '0', "b")}) + tar_end();
  std::unique_ptr<io_stream> file = memory_stream(xz_bytes(bytes));
  std::unique_ptr<io_stream> decompressed = compress::decompress(file);
  ASSERT_TRUE(decompressed);
  auto tar = archive_tar::open_archive(decompressed);
  ASSERT_TRUE(tar);
  EXPECT_EQ(listing(*tar), (std::vector<std::string>{"a 1", "b 1"}));
}
