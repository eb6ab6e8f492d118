// What the catalogue scanner throws when it cannot go on (it got no memory for its buffers): a
// library does not end the process, so the front end that catches it writes what() and a line end
// to standard error and ends the process with kScannerFatalStatus, as the scanner's own end did.
#pragma once

#include <stdexcept>

const int kScannerFatalStatus = 2;

class ScannerFatalError : public std::runtime_error {
public:
  // message names the buffer operation, as in "out of dynamic memory in yy_create_buffer()".
  explicit ScannerFatalError(const char *message) : std::runtime_error(message) {}
};
