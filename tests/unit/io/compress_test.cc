/*
 * Runs the decompressing readers and the gzip writer on streams held in memory. A reading test
 * encodes sample text, cuts, joins or alters the bytes where it needs to, and passes them to
 * compress::decompress, which picks a reader by the leading bytes and takes over the parent. The
 * outcome shows in three places: the bytes delivered, the result of the last read (0 for a clean
 * end, -1 for a failure) and error(). A writing test lets the writer go out of scope before it
 * looks at the output, because the gzip stream is complete only then.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "io/compress.h"
#include "io/compress_bz.h"
#include "io/compress_gz.h"
#include "io/compress_xz.h"

using namespace fixtures;

namespace {

struct Format {
  const char *name;
  std::function<std::string(const std::string &)> encode;
};

// The names are more than labels: the concatenation test compares against "lzma" to leave that
// format out, so a renamed entry would be put through it.
const Format kFormats[] = {{"gzip", gzip_bytes}, {"bzip2", bzip2_bytes}, {"xz", xz_bytes}, {"lzma", lzma_alone_bytes}};

// The parent is a local, so when no format is recognised it dies here and the caller gets just a
// null pointer. Tests that look at the parent afterwards call decompress themselves.
std::unique_ptr<class compress> wrap(const std::string &bytes) {
  std::unique_ptr<io_stream> parent = memory_stream(bytes);
  return compress::decompress(parent);
}

// A parent that also keeps what it was given in a string of the test's, to be read after the
// writer that owns the parent is gone.
class CopyingWrites : public io_stream_memory {
public:
  // Holds a reference, so the string must be declared before the writer and outlive it; closing
  // the writer may still append to it.
  explicit CopyingWrites(std::string &copy) : copy_(copy) {}
  int64_t write(const void *buffer, size_t length) override {
    copy_.append(static_cast<const char *>(buffer), length);
    return io_stream_memory::write(buffer, length);
  }

private:
  std::string &copy_;
};

// A parent that accepts no bytes.
class RefusingWrites : public io_stream_memory {
public:
  // Returns 0 rather than -1, so the writer has to treat a short count as a failure and not just a
  // negative one.
  int64_t write(const void *, size_t) override { return 0; }
};

} // namespace

TEST(Decompress, EachFormatRoundTripsInAnyPieceSize) {
  const std::string data = sample_text(200000);
  // The largest piece, 300000, exceeds the 200000 bytes of data, so one request covers more than
  // there is; the smaller ones need many reads.
  for (const Format &format : kFormats)
    for (size_t piece : {size_t(1000), size_t(16384), size_t(300000)}) {
      SCOPED_TRACE(std::string(format.name) + " in pieces of " + std::to_string(piece));
      std::unique_ptr<io_stream> parent = memory_stream(format.encode(data));
      auto stream = compress::decompress(parent);
      ASSERT_TRUE(stream);
      EXPECT_FALSE(parent) << "the wrapper owns its parent";
      // Starts at 1 so that the 0 expected below can only come from read_all.
      int64_t last = 1;
      EXPECT_TRUE(same_bytes(read_all(*stream, piece, &last), data));
      EXPECT_EQ(last, 0);
      EXPECT_EQ(stream->error(), 0);
    }
}

TEST(Decompress, ConcatenatedMembersAndStreamsReadAsOne) {
  const std::string first = sample_text(70000, 1), second = sample_text(5000, 2);
  for (const Format &format : kFormats) {
    if (std::string(format.name) == "lzma")
      continue; // the legacy format has no concatenation
    SCOPED_TRACE(format.name);
    auto stream = wrap(format.encode(first) + format.encode(second));
    ASSERT_TRUE(stream);
    EXPECT_TRUE(same_bytes(read_all(*stream), first + second));
    EXPECT_EQ(stream->error(), 0);
  }
}

TEST(Decompress, CutShortOrCorruptDataEndsInAnError) {
  const std::string data = sample_text(100000);
  for (const Format &format : kFormats) {
    SCOPED_TRACE(format.name);
    std::string whole = format.encode(data);
    std::string corrupt = whole;
    // Inverts four bits of the middle byte. The start of the data stays as encoded, so the format
    // is still recognised and the failure comes while reading.
    corrupt[corrupt.size() / 2] ^= 0x55;
    // Dropping just the final byte is the hardest cut to notice: input that runs out before the
    // format's own end must be an error, not a normal end of file.
    for (const std::string &bytes : {whole.substr(0, whole.size() / 2), whole.substr(0, whole.size() - 1), corrupt}) {
      auto stream = wrap(bytes);
      ASSERT_TRUE(stream);
      // Starts at the value of a clean end, so the test fails unless read_all really saw -1.
      int64_t last = 0;
      read_all(*stream, 4096, &last);
      EXPECT_EQ(last, -1);
      EXPECT_NE(stream->error(), 0);
      char byte;
      EXPECT_EQ(stream->read(&byte, 1), -1) << "the error sticks";
    }
  }
}

TEST(Decompress, ErrorNumbersFollowTheFormat) {
  std::string xz = xz_bytes(sample_text(50000));
  xz[xz.size() / 2] ^= 0x55;
  std::string bz = bzip2_bytes(sample_text(50000));
  // Both streams open without trouble because their beginnings are intact; the errors appear only
  // once read_all reaches the damage.
  auto xz_stream = wrap(xz), bz_stream = wrap(bz.substr(0, bz.size() / 2));
  read_all(*xz_stream);
  read_all(*bz_stream);
  // Altered xz data and cut bzip2 data give errno values here, whereas the gzip reader reports
  // zlib's own codes such as Z_DATA_ERROR.
  EXPECT_EQ(xz_stream->error(), EINVAL);
  EXPECT_EQ(bz_stream->error(), EIO);
}

TEST(Decompress, GzipCrcMismatchDeliversTheBytesThenReportsTheDataError) {
  const std::string data = sample_text(3000);
  // A gzip stream ends in a four-byte CRC and a four-byte length, low byte first. Flipping the
  // lowest bit at offset 4 from the end turns the stored length 3000 into 3001.
  for (size_t from_end : {size_t(8), size_t(4)}) { // the CRC, then the length
    SCOPED_TRACE(from_end);
    std::string bytes = gzip_bytes(data);
    bytes[bytes.size() - from_end] ^= 1;
    auto stream = wrap(bytes);
    ASSERT_TRUE(stream);
    // Has room for more than the 3000 bytes, so a single read also meets the bad trailer. It must
    // still return 3000 with the error already set; the -1 waits for the next read.
    std::string buffer(10000, '\0');
    ASSERT_EQ(stream->read(&buffer[0], buffer.size()), static_cast<int64_t>(data.size()));
    EXPECT_EQ(buffer.substr(0, data.size()), data);
    EXPECT_EQ(stream->error(), Z_DATA_ERROR);
    EXPECT_EQ(stream->read(&buffer[0], buffer.size()), -1);
  }
}

TEST(Decompress, DataInNoKnownFormatIsLeftToTheCaller) {
  const std::string tar_like = tar_entry(tar_item("a", '0', "x")) + tar_end();
  for (const std::string &bytes : {std::string("plain catalogue text\n"), tar_like, std::string("BZ"), std::string()}) {
    // Recognising a format means looking at the first bytes, and on refusal those must still be
    // readable from the parent, even when the input is shorter than a magic number.
    std::unique_ptr<io_stream> parent = memory_stream(bytes);
    EXPECT_FALSE(compress::decompress(parent));
    ASSERT_TRUE(parent);
    EXPECT_EQ(read_all(*parent), bytes) << "nothing of the caller's stream is lost";
  }
  // The magic alone is taken for gzip; its header then runs out, and the stream goes back.
  std::unique_ptr<io_stream> magic_only = memory_stream(std::string("\x1f\x8b", 2));
  EXPECT_FALSE(compress::decompress(magic_only));
  EXPECT_TRUE(magic_only);
  std::unique_ptr<io_stream> none;
  EXPECT_FALSE(compress::decompress(none));
}

TEST(Decompress, AShortFileWithTheGzipMagicIsStillGzip) {
  // A complete header and an empty final block, without the trailer: 12 bytes.
  const std::string bytes("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x03\x00", 12);
  auto stream = wrap(bytes);
  ASSERT_TRUE(stream);
  char buffer[16];
  // No byte precedes the missing trailer, so there is no count to return first and the very first
  // read gives -1.
  EXPECT_EQ(stream->read(buffer, sizeof buffer), -1);
  EXPECT_EQ(stream->error(), Z_DATA_ERROR);
}

TEST(Decompress, AGzipReaderOnOtherBytesHandsThemOutUnchanged) {
  for (const std::string &bytes : {std::string("x"), std::string("\x1f"), sample_text(40000)}) {
    SCOPED_TRACE(bytes.size());
    // Builds the reader directly, without the format check in decompress, so the reader itself
    // must notice that this is not gzip. A lone first magic byte must come out as data too.
    compress_gz stream(memory_stream(bytes));
    char head[2];
    ASSERT_EQ(stream.peek(head, 2), static_cast<int64_t>(std::min<size_t>(bytes.size(), 2)));
    int64_t last = 1;
    EXPECT_TRUE(same_bytes(read_all(stream, 1000, &last), bytes));
    EXPECT_EQ(last, 0);
    EXPECT_EQ(stream.error(), 0);
  }
}

TEST(Decompress, GzipHeaderFieldsAreSkipped) {
  // Flags: header CRC, extra field, name and comment.
  std::string header("\x1f\x8b\x08\x1e\x00\x00\x00\x00\x00\x03", 10);
  // The literal is split because a, b and c are hex digits and would be swallowed by the \x00
  // escape. The extra field is a two-byte length, 3, and its three bytes; name and comment each
  // end in a zero byte, making 5 + 8 = 13. The order of the fields is fixed by the format.
  header += std::string("\x03\x00"
                        "abc",
                        5) +
            std::string("name\0comment\0", 13) + std::string("\x12\x34", 2);
  std::string body = gzip_bytes("hello");
  // Drops the plain ten-byte header of the encoded body and keeps its compressed data and trailer
  // behind the longer header.
  auto stream = wrap(header + body.substr(10));
  ASSERT_TRUE(stream);
  EXPECT_EQ(read_all(*stream), "hello");
  EXPECT_EQ(stream->error(), 0);

  std::string reserved = body;
  // Offset 3 is the flag byte. Unlike damage further on, a bad header already makes decompress
  // return null.
  reserved[3] = '\x20';
  EXPECT_FALSE(wrap(reserved)) << "reserved flag bits make a data error at construction";
}

TEST(Decompress, LzmaHeaderScores) {
  // An unknown size counts heavily in favour: 0x5d with a 5 MiB dictionary scores 104 without a
  // size and 0 with one. Dictionaries of 2 KiB and 65 MiB score 0. The last row's 0xe1 is 225, one
  // above the largest properties byte the format can have, (4 * 5 + 4) * 9 + 8 = 224.
  struct Case {
    unsigned char properties;
    uint32_t dictionary;
    bool size_known;
    int score;
  } cases[] = {
      {0x5d, 5 << 20, false, 104}, {0x5d, 5 << 20, true, 0},     {0x5d, 8 << 20, true, 40},
      {0x5e, 8 << 20, false, 104}, {0x00, 4096, true, 32},       {0x5d, 2048, false, 0},
      {0x5d, 1u << 28, false, 0},  {0x5e, 63 << 20, false, 104}, {0x5d, 65 << 20, false, 0},
      {0x5d, 3 << 20, false, 104}, {0x40, 5 << 20, false, 0},    {0xe1, 8 << 20, false, 0},
  };
  for (const Case &c : cases) {
    // One properties byte, four of dictionary size and eight of uncompressed size make 13; the
    // fourteenth, the first of the compressed data, stays zero as LZMA requires.
    unsigned char head[14] = {c.properties};
    for (int i = 0; i < 4; ++i)
      head[1 + i] = static_cast<unsigned char>(c.dictionary >> (8 * i));
    // Eight bytes of 0xff are the format's mark for a size that is not known.
    for (int i = 5; i < 13; ++i)
      head[i] = c.size_known ? 0 : 0xff;
    EXPECT_EQ(compress_xz::bid_lzma(head, sizeof head), c.score)
        << "properties " << int(c.properties) << ", dictionary " << c.dictionary << ", known " << c.size_known;
  }
  const unsigned char xz[6] = {0xfd, '7', 'z', 'X', 'Z', 0};
  // The score is 48, eight for each of the six magic bytes; with five bytes nothing is scored.
  EXPECT_EQ(compress_xz::bid_xz(xz, 6), 48);
  EXPECT_EQ(compress_xz::bid_xz(xz, 5), 0);
}

TEST(Decompress, PeekedBytesComeBackFirst) {
  const std::string data = sample_text(5000);
  for (const Format &format : kFormats) {
    SCOPED_TRACE(format.name);
    auto stream = wrap(format.encode(data));
    char head[512], again[100];
    ASSERT_EQ(stream->peek(head, 100), 100);
    ASSERT_EQ(stream->peek(head, 512), 512) << "a longer peek adds to what was peeked";
    ASSERT_EQ(stream->read(again, 100), 100);
    EXPECT_EQ(std::string(again, 100), data.substr(0, 100));
    // After the read of 100, 412 peeked bytes are left. In steps of 7 the 59th piece begins at 406
    // and spans the end of them, so it needs both peeked and newly decoded bytes.
    EXPECT_TRUE(same_bytes(read_all(*stream, 7), data.substr(100)));

    // A fresh stream is used because a peek of 513 bytes, one over the limit, leaves an error
    // behind.
    auto other = wrap(format.encode(data));
    char big[513];
    EXPECT_EQ(other->peek(big, sizeof big), -1);
    EXPECT_EQ(other->error(), ENOMEM);
  }
}

TEST(Decompress, ADecompressedStreamOnlyGoesForward) {
  for (const Format &format : kFormats) {
    SCOPED_TRACE(format.name);
    auto stream = wrap(format.encode("hello"));
    ASSERT_TRUE(stream);
    char buffer[3];
    ASSERT_EQ(stream->read(buffer, 3), 3);
    EXPECT_EQ(stream->tell(), 3);
    EXPECT_EQ(stream->seek(0, IO_SEEK_SET), -1);
    EXPECT_EQ(stream->write("x", 1), -1) << "a reader does not write";
    // The refused write just before must not stop reading either: the rest still arrives, in
    // gzip's case although that write sets an error.
    EXPECT_EQ(read_all(*stream), "lo") << "a refused seek leaves the position where it was";
    EXPECT_EQ(stream->tell(), 5);
  }
  auto gz = wrap(gzip_bytes("x"));
  EXPECT_EQ(gz->write("x", 1), -1);
  EXPECT_EQ(gz->error(), Z_STREAM_ERROR);

  std::string bytes;
  compress_gz writer(std::make_unique<CopyingWrites>(bytes), "w9");
  ASSERT_EQ(writer.write("abcd", 4), 4);
  EXPECT_EQ(writer.tell(), 4) << "the writer counts what it was given";
  EXPECT_EQ(writer.seek(0, IO_SEEK_SET), -1);
}

TEST(GzipWriter, W9OutputIsGzipWithTheFixedHeader) {
  const std::string data = sample_text(100000);
  // Declared outside the block so that it survives the writer, whose end completes the stream.
  std::string bytes;
  {
    compress_gz writer(std::make_unique<CopyingWrites>(bytes), "w9");
    ASSERT_EQ(writer.error(), 0);
    for (size_t at = 0; at < data.size(); at += 7000) {
      std::string piece = data.substr(at, 7000);
      ASSERT_EQ(writer.write(piece.data(), piece.size()), static_cast<int64_t>(piece.size()));
    }
  }
  EXPECT_EQ(bytes.substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x0b", 10));
  // zlib's own gzip reader checks the trailer too.
  std::string inflated(data.size() + 1, '\0');
  z_stream stream{};
  // 15 is the largest window, and adding 16 makes zlib accept a gzip wrapper only.
  ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  stream.next_in = reinterpret_cast<Bytef *>(&bytes[0]);
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef *>(&inflated[0]);
  stream.avail_out = static_cast<uInt>(inflated.size());
  // With Z_FINISH one call must do everything, and Z_STREAM_END comes only after the CRC and
  // length in the trailer have matched.
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  EXPECT_EQ(stream.total_out, data.size());
  inflateEnd(&stream);
  EXPECT_TRUE(same_bytes(inflated.substr(0, data.size()), data));
  EXPECT_TRUE(same_bytes(read_all(*wrap(bytes)), data));
}

TEST(GzipWriter, FailuresShowAtOnce) {
  // The header goes out during construction, so the error is there before anything is written.
  compress_gz refused(std::make_unique<RefusingWrites>(), "w9");
  EXPECT_EQ(refused.error(), Z_ERRNO) << "the header could not be written";
  EXPECT_EQ(refused.write("x", 1), -1);

  compress_gz writer(std::make_unique<io_stream_memory>(), "w");
  char byte;
  EXPECT_EQ(writer.read(&byte, 1), -1);
  EXPECT_EQ(writer.error(), Z_STREAM_ERROR);
  // A second writer is needed, since the failed read has already set the same error on the first.
  compress_gz peeking(std::make_unique<io_stream_memory>(), "w");
  EXPECT_EQ(peeking.peek(&byte, 1), -1);
  EXPECT_EQ(peeking.error(), Z_STREAM_ERROR);
}

TEST(GzipWriter, FileListWrittenAndReadBackLineByLine) {
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i)
    names.push_back("usr/share/doc/package/file" + std::to_string(i) + (i % 7 ? ".txt" : "/"));
  std::string bytes;
  {
    // The names go in with a newline and must come back without it, so gets has to strip it; null
    // from gets ends the loop below.
    compress_gz list(std::make_unique<CopyingWrites>(bytes), "w9");
    for (const std::string &name : names)
      list.write((name + "\n").data(), name.size() + 1);
  }
  std::unique_ptr<io_stream> written = memory_stream(bytes);
  auto stream = compress::decompress(written);
  ASSERT_TRUE(stream);
  std::vector<std::string> lines;
  char line[4096];
  while (stream->gets(line, sizeof line))
    lines.push_back(line);
  EXPECT_EQ(lines, names);
}
