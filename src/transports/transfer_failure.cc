#include "transports/transfer_failure.h"

#include "frame/log.h"

namespace {

// Each thread's own: downloads run side by side, each on a thread of its own.
thread_local std::string first_failure;

} // namespace

void clear_transfer_failure() { first_failure.clear(); }

const std::string &transfer_failure() { return first_failure; }

TransferFailure::~TransferFailure() {
  const std::string text = text_.str();
  Log(LogLevel::Plain) << text << end_log;
  if (first_failure.empty())
    first_failure = text;
}
