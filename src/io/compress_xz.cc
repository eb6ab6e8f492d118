/*
 * Decodes xz or legacy lzma from a parent stream with liblzma. The constructor peeks at the parent
 * to pick a format, which leaves the first bytes unread for the decoder, then sets up stream_;
 * read_more feeds it through input_ and decodes straight into the caller's buffer. An error number
 * set at any stage is kept and makes later decoding return -1.
 */
#include "io/compress_xz.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "frame/system.h"

namespace {

// A decoder that needs more than this 1 GiB fails with a memory limit error, reported as ENOMEM.
const uint64_t kMemoryLimit = 1073741824;
const size_t kXzHead = 6, kLzmaHead = 14;

void debug_score(const char *format, int score) {
  char text[64];
  std::snprintf(text, sizeof text, format, score);
  system_debug_output(text);
}

uint32_t le32(const unsigned char *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

int compress_xz::bid_xz(const unsigned char *head, size_t length) {
  static const unsigned char magic[kXzHead] = {0xfd, '7', 'z', 'X', 'Z', 0x00};
  if (length < kXzHead || std::memcmp(head, magic, kXzHead) != 0)
    return 0;
  const int score = 48;
  debug_score("compress_xz::bid_xz: success: %d\n", score);
  return score;
}

int compress_xz::bid_lzma(const unsigned char *head, size_t length) {
  if (length < kLzmaHead || head[0] > 224)
    return 0;
  int score = 0;
  if (head[0] == 0x5d || head[0] == 0x5e)
    score += 8;
  bool size_unknown = true;
  for (int i = 5; i < 13; ++i)
    size_unknown = size_unknown && head[i] == 0xff;
  if (size_unknown)
    score += 64;
  uint32_t dictionary = le32(head + 1);
  bool power_of_two = dictionary >= 4096 && dictionary <= 134217728 && (dictionary & (dictionary - 1)) == 0;
  bool whole_mebibytes = dictionary >= 3145728 && dictionary <= 66060288 && dictionary % 1048576 == 0;
  // Whole mebibytes that are no power of two, such as 3145728, count only when both earlier tests
  // passed (8 + 64 = 72). A first byte of 0x5d, an unknown size and a dictionary of 8388608 score
  // 104; with a known size the same head scores 40.
  if (power_of_two || (whole_mebibytes && score == 72))
    score += 32;
  else
    return 0;
  debug_score("compress_xz::bid_lzma: success: %d\n", score);
  return score;
}

compress_xz::compress_xz(std::unique_ptr<io_stream> parent) : compress(std::move(parent)) {
  if (!original_) {
    error_number_ = EBADF;
    return;
  }
  detect_format();
}

// lzma_end accepts the initial value, so this holds even when no decoder was set up.
compress_xz::~compress_xz() { lzma_end(&stream_); }

bool compress_xz::peek_head(unsigned char *head, size_t length) {
  int64_t got = original_->peek(head, length);
  if (got == static_cast<int64_t>(length))
    return true;
  error_number_ = errno ? errno : EIO;
  return false;
}

void compress_xz::detect_format() {
  unsigned char head[kLzmaHead];
  // Cleared so that peek_head does not report a stale number; a short peek that sets none becomes
  // EIO.
  errno = 0;
  if (!peek_head(head, kXzHead))
    return;
  if (bid_xz(head, kXzHead) > 0) {
    format_ = Format::xz;
  } else {
    // Peeks from the first byte again. A stream of 6 to 13 bytes that is not xz stops here.
    if (!peek_head(head, kLzmaHead))
      return;
    if (bid_lzma(head, kLzmaHead) > 0)
      format_ = Format::lzma;
  }
  if (format_ == Format::unknown) {
    error_number_ = EINVAL;
    return;
  }
  input_.reset(new (std::nothrow) uint8_t[kBufferSize]);
  // Stays in place when the buffer could not be allocated, so that case ends as ENOMEM too.
  lzma_ret result = LZMA_MEM_ERROR;
  if (input_)
    result = format_ == Format::xz ? lzma_stream_decoder(&stream_, kMemoryLimit, LZMA_CONCATENATED)
                                   : lzma_alone_decoder(&stream_, kMemoryLimit);
  if (result == LZMA_MEM_ERROR)
    error_number_ = ENOMEM;
  else if (result != LZMA_OK)
    fail(result);
}

void compress_xz::fail(lzma_ret result) {
  const char *text;
  switch (result) {
  case LZMA_MEM_ERROR:
    text = "Cannot allocate memory";
    break;
  case LZMA_MEMLIMIT_ERROR:
    text = "Out of memory";
    break;
  case LZMA_FORMAT_ERROR:
    text = "format not recognized";
    break;
  case LZMA_OPTIONS_ERROR:
    text = "Invalid options";
    break;
  case LZMA_DATA_ERROR:
    text = "Corrupted input data";
    break;
  case LZMA_BUF_ERROR:
    text = "No progress is possible";
    break;
  case LZMA_PROG_ERROR:
    text = "Internal error";
    break;
  default: {
    char unknown[64];
    std::snprintf(unknown, sizeof unknown, "Lzma decompression failed:  Unknown error %d\n", static_cast<int>(result));
    system_debug_output(unknown);
    error_number_ = EINVAL;
    return;
  }
  }
  std::string line = std::string("Lzma library error: ") + text + "\n";
  system_debug_output(line.c_str());
  error_number_ = result == LZMA_MEM_ERROR || result == LZMA_MEMLIMIT_ERROR ? ENOMEM : EINVAL;
}

int64_t compress_xz::read_more(void *buffer, size_t length) {
  if (error_number_ || format_ == Format::unknown)
    return -1;
  if (end_of_stream_ || length == 0)
    return 0;
  stream_.next_out = static_cast<uint8_t *>(buffer);
  stream_.avail_out = length;
  while (stream_.avail_out > 0) {
    if (stream_.avail_in == 0 && !end_of_input_) {
      int64_t got = original_->read(input_.get(), kBufferSize);
      if (got < 0) {
        int parent_error = original_->error();
        error_number_ = parent_error ? parent_error : EIO;
        break;
      }
      end_of_input_ = got == 0;
      stream_.next_in = input_.get();
      stream_.avail_in = static_cast<size_t>(got);
    }
    // With LZMA_CONCATENATED the decoder reports the end only under LZMA_FINISH, since another
    // stream could follow until the parent runs out.
    lzma_ret result = lzma_code(&stream_, end_of_input_ ? LZMA_FINISH : LZMA_RUN);
    if (result == LZMA_STREAM_END) {
      end_of_stream_ = true;
      break;
    }
    // Data cut short ends here: with no input left and no progress, lzma_code soon returns
    // LZMA_BUF_ERROR, which fail turns into EINVAL.
    if (result != LZMA_OK) {
      fail(result);
      break;
    }
  }
  int64_t produced = static_cast<int64_t>(length - stream_.avail_out);
  // A failure after some output is held back: the bytes go out now, and the next call returns -1.
  if (produced == 0 && error_number_)
    return -1;
  return produced;
}
