// fuzz-libraries: transports
// Arbitrary text as the lines of FTP replies, each read to its end in turn; every line is also
// read as a passive-mode reply. A code is the three digits its last line starts with, or 0; a port
// is from 1 to 65535.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "transports/ftp_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  FtpReply reply;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (std::optional<int> port = parse_pasv_port(line))
      if (*port < 1 || *port > 65535)
        std::abort();
    const bool complete = reply.add_line(line);
    if (reply.last_line() != line)
      std::abort();
    const int code = reply.code();
    if (!complete && code != 0)
      std::abort();
    if (complete) {
      if (code < 0 || code > 999 ||
          (code != 0 && line.compare(0, 3, std::to_string(1000 + code).substr(1)) != 0))
        std::abort();
      reply = FtpReply();
    }
  }
  return 0;
}
