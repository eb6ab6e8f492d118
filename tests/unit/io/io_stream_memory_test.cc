/*
 * Fixes the behaviour of io_stream_memory: data is only ever appended, and reads and seeks share
 * one cursor, which a write leaves at the end. A test therefore has to rewind before it can read
 * what it wrote.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "io/io_stream_memory.h"

namespace {

// End of data and failure both give an empty string, so a caller that must tell them apart checks
// error().
std::string read_text(io_stream &stream, size_t n) {
  std::string buffer(n, '\0');
  int64_t got = stream.read(&buffer[0], n);
  return got > 0 ? buffer.substr(0, static_cast<size_t>(got)) : std::string();
}

} // namespace

TEST(MemoryStream, WritesAppendAndReadsCrossPieces) {
  io_stream_memory stream;
  EXPECT_EQ(stream.write("ab", 2), 2);
  EXPECT_EQ(stream.write("", 0), 0);
  EXPECT_EQ(stream.write("cd", 2), 2);
  EXPECT_EQ(stream.get_size(), 4u);
  EXPECT_EQ(stream.tell(), 4);
  // Before the rewind the cursor is at the end.
  EXPECT_EQ(read_text(stream, 3), "");
  ASSERT_EQ(stream.seek(0, IO_SEEK_SET), 0);
  // The 3 bytes come from two separate writes. The next read asks for 10 and gets the one byte
  // left.
  EXPECT_EQ(read_text(stream, 3), "abc");
  EXPECT_EQ(read_text(stream, 10), "d");
  EXPECT_EQ(read_text(stream, 10), "");
  EXPECT_EQ(stream.error(), 0);
}

TEST(MemoryStream, WriteAfterRewindAppendsAndLeavesTheCursorAtTheEnd) {
  io_stream_memory stream;
  stream.write("ab", 2);
  ASSERT_EQ(stream.seek(0, IO_SEEK_SET), 0);
  // The rewound cursor doesn't matter to write: "ab" isn't overwritten, and the cursor moves on to
  // 4.
  EXPECT_EQ(stream.write("cd", 2), 2);
  EXPECT_EQ(stream.tell(), 4);
  EXPECT_EQ(read_text(stream, 10), "");
  ASSERT_EQ(stream.seek(1, IO_SEEK_SET), 0);
  EXPECT_EQ(read_text(stream, 10), "bcd");
}

TEST(MemoryStream, SeekClampsAndPeekKeepsPosition) {
  io_stream_memory stream;
  stream.write("ab", 2);
  stream.write("cd", 2);
  // Positions are clamped, not refused: 100 becomes 4, the size, and -5 further down becomes 0.
  ASSERT_EQ(stream.seek(100, IO_SEEK_SET), 0);
  EXPECT_EQ(stream.tell(), 4);
  EXPECT_EQ(read_text(stream, 1), "");
  stream.seek(1, IO_SEEK_SET);
  char two[2];
  ASSERT_EQ(stream.peek(two, 2), 2);
  EXPECT_EQ(std::string(two, 2), "bc");
  EXPECT_EQ(stream.tell(), 1);
  // Offset 2 is exactly where the second write begins.
  stream.seek(2, IO_SEEK_SET);
  EXPECT_EQ(read_text(stream, 2), "cd");
  stream.seek(-5, IO_SEEK_SET);
  EXPECT_EQ(stream.tell(), 0);
}

TEST(MemoryStream, OnlySeeksFromTheStart) {
  io_stream_memory stream;
  stream.write("abcd", 4);
  stream.seek(1, IO_SEEK_SET);
  EXPECT_EQ(stream.seek(0, IO_SEEK_END), -1);
  EXPECT_EQ(stream.error(), EINVAL);
  // A refused seek leaves the cursor where it was.
  EXPECT_EQ(stream.tell(), 1);
  EXPECT_EQ(stream.seek(0, IO_SEEK_CUR), -1);
}

TEST(MemoryStream, ModificationTimeAndPermissions) {
  io_stream_memory stream;
  EXPECT_EQ(stream.get_mtime(), 0);
  EXPECT_EQ(stream.set_mtime(1234567890), 0);
  EXPECT_EQ(stream.get_mtime(), 1234567890);
  EXPECT_EQ(stream.get_permissions(), 0);
}
