#include "io/compress_bz.h"

#include <cerrno>
#include <climits>

compress_bz::compress_bz(std::unique_ptr<io_stream> parent) : compress(std::move(parent)) {
  if (!original_) {
    error_number_ = EBADF;
    return;
  }
  start_decompressor();
}

compress_bz::~compress_bz() {
  if (initialised_)
    BZ2_bzDecompressEnd(&stream_);
}

bool compress_bz::start_decompressor() {
  // The next stream starts with whatever input the previous one left, into the same output.
  bz_stream previous = stream_;
  if (initialised_)
    BZ2_bzDecompressEnd(&stream_);
  stream_ = bz_stream{};
  int result = BZ2_bzDecompressInit(&stream_, 0, 0);
  initialised_ = result == BZ_OK;
  if (!initialised_) {
    error_number_ = result == BZ_MEM_ERROR ? ENOMEM : result;
    return false;
  }
  stream_.next_in = previous.next_in;
  stream_.avail_in = previous.avail_in;
  stream_.next_out = previous.next_out;
  stream_.avail_out = previous.avail_out;
  return true;
}

bool compress_bz::fill_input() {
  int64_t got = original_->read(input_, kInputSize);
  if (got < 0) {
    int parent_error = original_->error();
    error_number_ = parent_error ? parent_error : EIO;
    return false;
  }
  if (got == 0)
    end_of_input_ = true;
  stream_.next_in = input_;
  stream_.avail_in = static_cast<unsigned int>(got);
  return true;
}

int64_t compress_bz::read_more(void *buffer, size_t length) {
  if (error_number_)
    return -1;
  if (end_of_stream_ || length == 0)
    return 0;
  // libbz2 counts in 32 bits: a larger request is served in part.
  if (length > UINT_MAX)
    length = UINT_MAX;
  stream_.next_out = static_cast<char *>(buffer);
  stream_.avail_out = static_cast<unsigned int>(length);
  while (stream_.avail_out > 0) {
    if (stream_.avail_in == 0 && !end_of_input_ && !fill_input())
      break;
    unsigned int room = stream_.avail_out;
    int result = BZ2_bzDecompress(&stream_);
    if (result == BZ_STREAM_END) {
      // Another stream may follow; only input that has run out ends the data.
      if (stream_.avail_in == 0 && !end_of_input_ && !fill_input())
        break;
      if (stream_.avail_in == 0) {
        end_of_stream_ = true;
        break;
      }
      if (!start_decompressor())
        break;
      continue;
    }
    if (result != BZ_OK) {
      error_number_ = result;
      break;
    }
    if (stream_.avail_in == 0 && end_of_input_ && stream_.avail_out == room) {
      // The decompressor wants more than the parent has: the data is cut short.
      error_number_ = EIO;
      break;
    }
  }
  int64_t produced = static_cast<int64_t>(length - stream_.avail_out);
  if (produced == 0 && error_number_)
    return -1;
  return produced;
}
