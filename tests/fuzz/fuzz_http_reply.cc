// fuzz-libraries: net
// Arbitrary text as a reply header: the first line as a status line, the rest as header lines.
// A status must be three digits, a field value carries no blanks at its ends, and a length must
// read back as its own digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/http_reply.h"

namespace {

void check_length(const std::string &value) {
  const std::optional<int64_t> length = parse_content_length(value);
  if (!length)
    return;
  const size_t first = value.find_first_not_of('0');
  const std::string digits = first == std::string::npos ? "0" : value.substr(first);
  if (*length < 0 || std::to_string(*length) != digits)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  ReplyHeader header;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (start == 0) {
      if (std::optional<int> code = parse_status_line(line))
        if (*code < 0 || *code > 999 || line.compare(0, 5, "HTTP/") != 0)
          std::abort();
    } else {
      header.lines.push_back(line);
    }
    start = end + 1;
  }
  for (const char *name : {"Content-Length", "Location", "WWW-Authenticate", ""}) {
    const std::optional<std::string> value = header.field(name);
    if (!value)
      continue;
    if (!value->empty() && (value->front() == ' ' || value->front() == '\t' || value->back() == ' ' ||
                            value->back() == '\t'))
      std::abort();
    check_length(*value);
  }
  for (const std::string &line : header.lines)
    check_length(line);
  return 0;
}
