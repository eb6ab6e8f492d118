#include "packages/record_pool.h"

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define RECORD_POOL_POISONS 1
#endif
#endif

namespace {

const size_t kRecordsPerBlock = 1024;

#ifdef RECORD_POOL_POISONS
// A record that is not given out cannot be touched, as if the allocator had freed it; its first
// bytes hold the free list's link, which only the pool reads.
void hide(void *record, size_t size) { ASAN_POISON_MEMORY_REGION(record, size); }
void show(void *record, size_t size) { ASAN_UNPOISON_MEMORY_REGION(record, size); }
#else
void hide(void *, size_t) {}
void show(void *, size_t) {}
#endif

} // namespace

RecordPool::RecordPool(size_t record_size, size_t alignment)
    : stride_((record_size + alignment - 1) / alignment * alignment) {}

void *RecordPool::allocate() {
  std::lock_guard<std::mutex> hold(guard_);
  if (free_) {
    Free *record = free_;
    show(record, sizeof(Free));
    free_ = record->next;
    show(record, stride_);
    return record;
  }
  if (unused_count_ == 0) {
    blocks_.emplace_back(new LineAligned[(stride_ * kRecordsPerBlock + kLine - 1) / kLine]);
    unused_ = blocks_.back()[0].bytes;
    unused_count_ = kRecordsPerBlock;
    hide(unused_, stride_ * kRecordsPerBlock);
  }
  void *record = unused_;
  unused_ += stride_;
  --unused_count_;
  show(record, stride_);
  return record;
}

void RecordPool::release(void *record) {
  if (!record)
    return;
  std::lock_guard<std::mutex> hold(guard_);
  Free *link = static_cast<Free *>(record);
  link->next = free_;
  free_ = link;
  hide(record, stride_);
}
