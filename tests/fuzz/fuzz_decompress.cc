// fuzz-libraries: io frame
// Arbitrary bytes through the format detection and whichever decompressor it picks, read to the
// end in pieces whose size the first byte chooses, with a peek first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "io/compress.h"
#include "io/io_stream_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  size_t piece = 1 + data[0] * 97;
  auto memory = std::make_unique<io_stream_memory>();
  memory->write(data + 1, size - 1);
  memory->seek(0, IO_SEEK_SET);
  std::unique_ptr<io_stream> parent = std::move(memory);
  std::unique_ptr<compress> stream = compress::decompress(parent);
  if (!stream)
    return 0;
  std::vector<unsigned char> buffer(piece);
  stream->peek(buffer.data(), piece < compress::kPeekSize ? piece : compress::kPeekSize);
  // Output is bounded so that a small input cannot keep a run busy for long.
  int64_t total = 0;
  for (int64_t got; total < (64 << 20) && (got = stream->read(buffer.data(), piece)) > 0;)
    total += got;
  stream->error();
  return 0;
}
