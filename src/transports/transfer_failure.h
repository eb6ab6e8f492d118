// Why a retrieval failed, in words: the transports log each failure as it happens, and the first
// one since the retrieval began is kept, so that a box about a mirror can say why it failed
// (refused, timed out, a status, a reply past its bounds).
#pragma once

#include <sstream>
#include <string>

// A retrieval begins: nothing has failed yet.
void clear_transfer_failure();
// The first failure since then; empty when none was reported.
const std::string &transfer_failure();

// One failure: TransferFailure() << host << " refused the connection"; logs the line at Plain
// level when it ends, and keeps it when it is the first of the retrieval.
class TransferFailure {
public:
  TransferFailure() = default;
  TransferFailure(const TransferFailure &) = delete;
  TransferFailure &operator=(const TransferFailure &) = delete;
  ~TransferFailure();
  template <typename T> TransferFailure &operator<<(const T &value) {
    text_ << value;
    return *this;
  }

private:
  std::ostringstream text_;
};
