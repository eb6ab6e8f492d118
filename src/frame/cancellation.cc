#include "frame/cancellation.h"

#include <atomic>

namespace {

std::atomic<bool> cancelled{false};

} // namespace

void request_cancel() { cancelled = true; }

bool cancel_requested() { return cancelled; }
