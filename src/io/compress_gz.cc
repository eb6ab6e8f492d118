/*
 * Reads and writes gzip over a parent stream, using zlib for raw deflate only and handling member
 * headers, CRC-32 and length here. The constructor settles the direction. When reading, header
 * parsing and inflate share one input position in buffer_, so each picks up where the other
 * stopped; read_more goes from inflate to the trailer check to the next member. When writing,
 * deflate fills buffer_, flush_output passes it on, and the destructor writes the last data and
 * the trailer. A failure kept in z_err_ stops further decompressing and writing.
 */
#include "io/compress_gz.h"

#include <cstdio>
#include <cstring>

#include <zlib.h>

namespace {

const int kHeadCrc = 0x02, kExtraField = 0x04, kOrigName = 0x08, kComment = 0x10, kReserved = 0xE0;
// Flags and time are zero, so no optional field follows and the compressed data starts right after
// these ten bytes.
const unsigned char kHeader[10] = {0x1f, 0x8b, Z_DEFLATED, 0, 0, 0, 0, 0, 0, 0x0b};
// The most zlib takes or gives in one step.
const size_t kMaxPiece = 0xffffffffu;

} // namespace

compress_gz::compress_gz(std::unique_ptr<io_stream> parent) : compress(std::move(parent)), stream_(new z_stream{}) {
  open_for_reading();
}

compress_gz::compress_gz(std::unique_ptr<io_stream> parent, const char *mode)
    : compress(std::move(parent)), stream_(new z_stream{}) {
  // 'r' is looked for first, so "rw" reads; a null mode, or one without r, w or a, leaves
  // Z_STREAM_ERROR set.
  if (mode && std::strchr(mode, 'r'))
    open_for_reading();
  else if (mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a')))
    open_for_writing(mode);
  else
    z_err_ = Z_STREAM_ERROR;
}

compress_gz::~compress_gz() {
  // The parent belongs to the base class and is still alive here; the trailer must go out before
  // deflateEnd frees the compressor state.
  if (writing_ && stream_ready_)
    finish_writing();
  if (stream_ready_) {
    if (writing_)
      deflateEnd(stream_.get());
    else
      inflateEnd(stream_.get());
  }
}

void compress_gz::open_for_reading() {
  buffer_.reset(new unsigned char[kBufferSize]);
  // Negative window bits select raw deflate: zlib then neither expects nor checks a gzip header or
  // trailer.
  if (!original_ || inflateInit2(stream_.get(), -MAX_WBITS) != Z_OK) {
    z_err_ = Z_STREAM_ERROR;
    return;
  }
  stream_ready_ = true;
  // The first two bytes decide; when they are not the gzip magic they are handed out as data.
  size_t have = 0;
  while (have < 2) {
    int64_t got = original_->read(buffer_.get() + have, kBufferSize - have);
    if (got <= 0) {
      end_of_input_ = true;
      if (got < 0)
        z_err_ = Z_ERRNO;
      break;
    }
    have += static_cast<size_t>(got);
  }
  stream_->next_in = buffer_.get();
  stream_->avail_in = static_cast<uInt>(have);
  if (have >= 2 && buffer_[0] == 0x1f && buffer_[1] == 0x8b) {
    stream_->next_in += 2;
    stream_->avail_in -= 2;
    crc_ = crc32(0L, Z_NULL, 0);
    read_header_after_magic();
  } else {
    transparent_ = true;
  }
}

void compress_gz::open_for_writing(const char *mode) {
  writing_ = true;
  int level = Z_DEFAULT_COMPRESSION, strategy = Z_DEFAULT_STRATEGY;
  for (const char *p = mode; *p; ++p) {
    if (*p >= '0' && *p <= '9')
      level = *p - '0';
    else if (*p == 'f')
      strategy = Z_FILTERED;
    else if (*p == 'h')
      strategy = Z_HUFFMAN_ONLY;
  }
  buffer_.reset(new unsigned char[kBufferSize]);
  if (!original_ || deflateInit2(stream_.get(), level, Z_DEFLATED, -MAX_WBITS, 8, strategy) != Z_OK) {
    z_err_ = Z_STREAM_ERROR;
    return;
  }
  stream_ready_ = true;
  stream_->next_out = buffer_.get();
  stream_->avail_out = kBufferSize;
  crc_ = crc32(0L, Z_NULL, 0);
  if (original_->write(kHeader, sizeof kHeader) != static_cast<int64_t>(sizeof kHeader))
    z_err_ = Z_ERRNO;
}

int compress_gz::get_byte() {
  if (stream_->avail_in == 0) {
    // End of input is sticky: after the first EOF the parent is not read again, so a caller may
    // test only the last of several bytes.
    if (end_of_input_)
      return EOF;
    int64_t got = original_->read(buffer_.get(), kBufferSize);
    if (got <= 0) {
      end_of_input_ = true;
      if (got < 0)
        z_err_ = Z_ERRNO;
      return EOF;
    }
    stream_->next_in = buffer_.get();
    stream_->avail_in = static_cast<uInt>(got);
  }
  --stream_->avail_in;
  return *stream_->next_in++;
}

bool compress_gz::get_le32(unsigned long &value) {
  value = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int c = get_byte();
    if (c == EOF)
      return false;
    // Widened before the shift so that a top byte of 0x80 or more does not overflow int. Bytes 78
    // 56 34 12 give 0x12345678.
    value |= static_cast<uLong>(c) << shift;
  }
  return true;
}

bool compress_gz::read_header_after_magic() {
  int method = get_byte();
  int flags = get_byte();
  bool good = method == Z_DEFLATED && flags != EOF && (flags & kReserved) == 0;
  for (int i = 0; good && i < 6; ++i)
    good = get_byte() != EOF;
  if (good && (flags & kExtraField)) {
    // Low byte first: 0x05 0x01 means 261 bytes to skip. If low is EOF, high is too, so testing
    // high covers both.
    int low = get_byte(), high = get_byte();
    good = high != EOF;
    for (int length = good ? low | (high << 8) : 0; good && length > 0; --length)
      good = get_byte() != EOF;
  }
  for (int field : {kOrigName, kComment})
    if (good && (flags & field)) {
      int c;
      while ((c = get_byte()) != 0 && c != EOF) {
      }
      good = c == 0;
    }
  for (int i = 0; good && (flags & kHeadCrc) && i < 2; ++i)
    good = get_byte() != EOF;
  if (!good && z_err_ == Z_OK)
    z_err_ = Z_DATA_ERROR;
  return good;
}

bool compress_gz::check_trailer() {
  uLong stored_crc, stored_length;
  // The trailer stores the length modulo 2^32, hence the mask where unsigned long has 64 bits: a
  // member of 4294967301 bytes stores 5.
  if (!get_le32(stored_crc) || !get_le32(stored_length) || stored_crc != crc_ ||
      stored_length != (member_length_ & 0xffffffffUL)) {
    if (z_err_ == Z_OK || z_err_ == Z_STREAM_END)
      z_err_ = Z_DATA_ERROR;
    return false;
  }
  return true;
}

bool compress_gz::next_member() {
  int first = get_byte();
  if (first == EOF)
    return false;
  int second = get_byte();
  // Anything but another member after the last one is ignored, as gzip itself does.
  if (first != 0x1f || second != 0x8b)
    return false;
  if (!read_header_after_magic())
    return false;
  // Only the inflate state is reset; next_in and next_out stay, so the new member continues in the
  // same input and the same caller's buffer.
  inflateReset(stream_.get());
  crc_ = crc32(0L, Z_NULL, 0);
  member_length_ = 0;
  z_err_ = Z_OK;
  return true;
}

int64_t compress_gz::read(void *buffer, size_t length) {
  if (writing_) {
    z_err_ = Z_STREAM_ERROR;
    return -1;
  }
  return compress::read(buffer, length);
}

int64_t compress_gz::peek(void *buffer, size_t length) {
  if (writing_) {
    z_err_ = Z_STREAM_ERROR;
    return -1;
  }
  return compress::peek(buffer, length);
}

int64_t compress_gz::read_more(void *buffer, size_t length) {
  if (error())
    return -1;
  if (ended_ || length == 0)
    return 0;
  // zlib counts in 32 bits: a larger request is served in part.
  if (length > kMaxPiece)
    length = kMaxPiece;
  Bytef *out = static_cast<Bytef *>(buffer);
  if (transparent_) {
    size_t given = 0;
    // Bytes read while looking for the magic go first; the rest is read straight into the caller's
    // buffer.
    if (stream_->avail_in > 0) {
      given = length < stream_->avail_in ? length : stream_->avail_in;
      std::memcpy(out, stream_->next_in, given);
      stream_->next_in += given;
      stream_->avail_in -= static_cast<uInt>(given);
    }
    if (given < length && !end_of_input_) {
      int64_t got = original_->read(out + given, length - given);
      if (got < 0) {
        z_err_ = Z_ERRNO;
        return given ? static_cast<int64_t>(given) : -1;
      }
      given += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(given);
  }
  stream_->next_out = out;
  stream_->avail_out = static_cast<uInt>(length);
  // Start of the output not yet counted in the member's CRC.
  Bytef *unchecked = out;
  while (stream_->avail_out > 0) {
    if (stream_->avail_in == 0 && !end_of_input_) {
      int64_t got = original_->read(buffer_.get(), kBufferSize);
      if (got < 0) {
        z_err_ = Z_ERRNO;
        break;
      }
      if (got == 0)
        end_of_input_ = true;
      stream_->next_in = buffer_.get();
      stream_->avail_in = static_cast<uInt>(got);
    }
    Bytef *before = stream_->next_out;
    // Called even with no input left, since inflate may still hold output that did not fit before.
    z_err_ = inflate(stream_.get(), Z_NO_FLUSH);
    member_length_ += static_cast<uLong>(stream_->next_out - before);
    if (z_err_ == Z_STREAM_END) {
      // Must come before check_trailer, which compares crc_, and next_member, which resets it.
      crc_ = crc32(crc_, unchecked, static_cast<uInt>(stream_->next_out - unchecked));
      unchecked = stream_->next_out;
      if (!check_trailer())
        break;
      if (!next_member()) {
        // next_member also returns false when the parent fails; only without an error is this the
        // end of the data.
        if (!error()) {
          z_err_ = Z_STREAM_END;
          ended_ = true;
        }
        break;
      }
      continue;
    }
    if (z_err_ == Z_BUF_ERROR && end_of_input_) {
      // The input ends inside a member.
      z_err_ = Z_DATA_ERROR;
      break;
    }
    if (z_err_ == Z_BUF_ERROR)
      z_err_ = Z_OK;
    if (z_err_ != Z_OK) {
      if (z_err_ == Z_NEED_DICT)
        z_err_ = Z_DATA_ERROR;
      break;
    }
  }
  // Counts the output of a member that goes on in the next call; after a member's end there is
  // nothing left to add.
  crc_ = crc32(crc_, unchecked, static_cast<uInt>(stream_->next_out - unchecked));
  int64_t produced = static_cast<int64_t>(length - stream_->avail_out);
  // Bytes produced before a failure are returned first; the next call then reports it with -1.
  if (produced == 0 && error())
    return -1;
  return produced;
}

bool compress_gz::flush_output() {
  size_t pending = kBufferSize - stream_->avail_out;
  if (pending > 0 && original_->write(buffer_.get(), pending) != static_cast<int64_t>(pending)) {
    z_err_ = Z_ERRNO;
    return false;
  }
  stream_->next_out = buffer_.get();
  stream_->avail_out = kBufferSize;
  return true;
}

int64_t compress_gz::write(const void *buffer, size_t length) {
  if (!writing_) {
    z_err_ = Z_STREAM_ERROR;
    return -1;
  }
  if (error())
    return -1;
  const Bytef *data = static_cast<const Bytef *>(buffer);
  // zlib counts in 32 bits, so a larger buffer goes in several pieces.
  for (size_t done = 0; done < length;) {
    // A buffer of 5368709120 bytes goes as a piece of 4294967295 and one of 1073741825.
    uInt piece = static_cast<uInt>(length - done < kMaxPiece ? length - done : kMaxPiece);
    stream_->next_in = const_cast<Bytef *>(data + done);
    stream_->avail_in = piece;
    // Loops until zlib has taken the whole piece, because the caller's buffer may be gone after
    // the return.
    while (stream_->avail_in > 0) {
      if (stream_->avail_out == 0 && !flush_output())
        return -1;
      z_err_ = deflate(stream_.get(), Z_NO_FLUSH);
      if (z_err_ != Z_OK)
        return -1;
    }
    crc_ = crc32(crc_, data + done, piece);
    done += piece;
  }
  member_length_ += static_cast<uLong>(length);
  delivered_ += static_cast<int64_t>(length);
  return static_cast<int64_t>(length);
}

void compress_gz::finish_writing() {
  if (error())
    return;
  stream_->avail_in = 0;
  for (;;) {
    int result = deflate(stream_.get(), Z_FINISH);
    // Z_OK and Z_BUF_ERROR mean that the output needs more room: flushing makes it, and the loop
    // goes on until Z_STREAM_END.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
      z_err_ = result;
      return;
    }
    if (!flush_output())
      return;
    if (result == Z_STREAM_END)
      break;
  }
  unsigned char trailer[8];
  // Low byte first, each value cut to 32 bits: a CRC of 0x12345678 goes out as 78 56 34 12.
  for (int i = 0; i < 4; ++i) {
    trailer[i] = static_cast<unsigned char>(crc_ >> (8 * i));
    trailer[4 + i] = static_cast<unsigned char>(member_length_ >> (8 * i));
  }
  if (original_->write(trailer, sizeof trailer) != static_cast<int64_t>(sizeof trailer))
    z_err_ = Z_ERRNO;
}

int compress_gz::error() { return z_err_ == Z_OK || z_err_ == Z_STREAM_END ? 0 : z_err_; }
