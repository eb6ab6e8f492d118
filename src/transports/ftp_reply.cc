#include "transports/ftp_reply.h"

#include "frame/text.h"

namespace {

// The code at the start of line when it starts with three digits.
std::optional<int> leading_code(const std::string &line) {
  if (line.size() < 3 || !is_digit(line[0]) || !is_digit(line[1]) || !is_digit(line[2]))
    return std::nullopt;
  return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

} // namespace

bool FtpReply::add_line(const std::string &line) {
  last_line_ = line;
  const std::optional<int> code = leading_code(line);
  const char mark = line.size() > 3 ? line[3] : ' ';
  if (!started_) {
    started_ = true;
    if (!code || (mark != ' ' && mark != '-')) {
      code_ = 0;
      complete_ = true;
      return true;
    }
    code_ = *code;
    complete_ = mark == ' ';
    return complete_;
  }
  complete_ = code && *code == code_ && mark == ' ';
  return complete_;
}

std::optional<int> parse_pasv_port(const std::string &line) {
  size_t i = 3;
  while (i < line.size() && !is_digit(line[i]))
    ++i;
  int numbers[6];
  for (int n = 0; n < 6; ++n) {
    if (n > 0) {
      if (i >= line.size() || line[i] != ',')
        return std::nullopt;
      ++i;
    }
    const size_t start = i;
    int value = 0;
    while (i < line.size() && is_digit(line[i]) && i - start < 3)
      value = value * 10 + (line[i++] - '0');
    if (i == start || value > 255 || (i < line.size() && is_digit(line[i])))
      return std::nullopt;
    numbers[n] = value;
  }
  const int port = numbers[4] * 256 + numbers[5];
  if (port == 0)
    return std::nullopt;
  return port;
}
