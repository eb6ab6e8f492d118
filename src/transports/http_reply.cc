#include "transports/http_reply.h"

#include <limits>

#include "frame/text.h"

std::optional<int> parse_status_line(const std::string &line) {
  const std::string prefix = "HTTP/";
  if (line.compare(0, prefix.size(), prefix) != 0)
    return std::nullopt;
  const size_t version_end = line.find(' ', prefix.size());
  if (version_end == std::string::npos || version_end == prefix.size())
    return std::nullopt;
  size_t code_start = version_end;
  while (code_start < line.size() && line[code_start] == ' ')
    ++code_start;
  if (line.size() < code_start + 3)
    return std::nullopt;
  int code = 0;
  for (size_t i = code_start; i < code_start + 3; ++i) {
    if (!is_digit(line[i]))
      return std::nullopt;
    code = code * 10 + (line[i] - '0');
  }
  if (line.size() > code_start + 3 && line[code_start + 3] != ' ')
    return std::nullopt;
  return code;
}

std::optional<std::string> header_value(const std::string &line, const std::string &name) {
  if (line.size() <= name.size() || line[name.size()] != ':' || casecompare(line, name, name.size()) != 0)
    return std::nullopt;
  size_t start = name.size() + 1;
  size_t end = line.size();
  while (start < end && is_blank(line[start]))
    ++start;
  while (end > start && is_blank(line[end - 1]))
    --end;
  return line.substr(start, end - start);
}

std::optional<int64_t> parse_content_length(const std::string &value) {
  if (value.empty())
    return std::nullopt;
  int64_t length = 0;
  for (char c : value) {
    if (!is_digit(c) || length > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10)
      return std::nullopt;
    length = length * 10 + (c - '0');
  }
  return length;
}

std::optional<int64_t> rest_of_file_from(const std::string &content_range, int64_t offset) {
  const std::string unit = "bytes ";
  if (content_range.size() <= unit.size() || casecompare(content_range, unit, unit.size()) != 0)
    return std::nullopt;
  const size_t dash = content_range.find('-', unit.size());
  const size_t slash = content_range.find('/', unit.size());
  if (dash == std::string::npos || slash == std::string::npos || slash < dash)
    return std::nullopt;
  const std::optional<int64_t> first = parse_content_length(content_range.substr(unit.size(), dash - unit.size()));
  const std::optional<int64_t> last = parse_content_length(content_range.substr(dash + 1, slash - dash - 1));
  const std::optional<int64_t> complete = parse_content_length(content_range.substr(slash + 1));
  if (!first || !last || !complete || *first != offset || *complete == 0 || *last != *complete - 1)
    return std::nullopt;
  return complete;
}

bool identity_coding(const std::string &value) {
  return value.size() == 8 && casecompare(value, "identity", 8) == 0;
}

std::optional<std::string> ReplyHeader::field(const std::string &name) const {
  for (const std::string &line : lines)
    if (std::optional<std::string> value = header_value(line, name))
      return value;
  return std::nullopt;
}
