// fuzz-libraries: transports
// Arbitrary text as a reply header: the first line as a status line, the rest as header lines.
// A status must be three digits, a field value carries no blanks at its ends, a length must read
// back as its own digits, and the line reader hands out no line or head past its bounds.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "frame/text.h"
#include "transports/http_reply.h"
#include "transports/line_reader.h"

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

// The text as a peer sends it, in pieces of up to 700 bytes.
void check_line_bounds(const std::string &text) {
  size_t sent = 0;
  LineReader reader([&](char *buffer, size_t count) -> int64_t {
    const size_t n = std::min({count, text.size() - sent, size_t(700)});
    text.copy(buffer, n, sent);
    sent += n;
    return static_cast<int64_t>(n);
  });
  size_t head = 0;
  while (std::optional<std::string> line = reader.read_line()) {
    head += line->size() + 1;
    if (line->size() >= LineReader::kMaxLineBytes || head > LineReader::kMaxHeadBytes + 1)
      std::abort();
  }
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
  if (const std::optional<std::string> coding = header.field("Transfer-Encoding"))
    if (identity_coding(*coding) && ascii_lower(*coding) != "identity")
      std::abort();
  check_line_bounds(text);
  return 0;
}
