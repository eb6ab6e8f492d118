// Storage for the many small records of one kind that a catalogue creates (package entries,
// version records): carved from large blocks, so that records made one after the other lie side
// by side and a walk over them reads memory in order, with no allocator header between them.
// Records start on a multiple of the alignment the pool is given: at a cache line, the fields a
// record puts first share one line. Freed records are reused; the blocks stay for the process.
// Safe to use from several threads.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class RecordPool {
public:
  // The size of a cache line, the largest alignment a pool gives.
  static const size_t kLine = 64;
  // Every record given out has room for record_size bytes and starts on a multiple of
  // alignment, a power of two from that of any object up to kLine.
  RecordPool(size_t record_size, size_t alignment);
  RecordPool(const RecordPool &) = delete;
  RecordPool &operator=(const RecordPool &) = delete;

  void *allocate();
  void release(void *record);

private:
  struct Free {
    Free *next;
  };

  const size_t stride_;
  std::mutex guard_;
  struct LineAligned {
    alignas(kLine) unsigned char bytes[kLine];
  };
  std::vector<std::unique_ptr<LineAligned[]>> blocks_;
  // Where the newest block's unused room starts, and how many records still fit in it.
  unsigned char *unused_ = nullptr;
  size_t unused_count_ = 0;
  Free *free_ = nullptr;
};
