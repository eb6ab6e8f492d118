// Reading an HTTP/1.0 reply header: the status line and the header fields the client acts on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The status code of a status line such as "HTTP/1.1 200 OK": the line starts with "HTTP/", a
// version and a blank, and carries exactly three digits; none for anything else.
std::optional<int> parse_status_line(const std::string &line);

// The value of the header field called name (compared case-blind) in one header line, without the
// blanks and tabs around it; none when the line is another field.
std::optional<std::string> header_value(const std::string &line, const std::string &name);

// A Content-Length value: decimal digits only, no sign, within 63 bits.
std::optional<int64_t> parse_content_length(const std::string &value);

// The complete size a Content-Range value gives ("bytes FIRST-LAST/COMPLETE", the unit in any
// letter case) when it is the rest of the file from offset: FIRST is offset and LAST is
// COMPLETE - 1. None for any other range, an unknown size ("*"), or anything but digits.
std::optional<int64_t> rest_of_file_from(const std::string &content_range, int64_t offset);

// Whether a Transfer-Encoding value leaves the body as it is ("identity", in any letter case).
bool identity_coding(const std::string &value);

// The header lines of one reply, from the line after the status line up to the empty line.
struct ReplyHeader {
  std::vector<std::string> lines;
  // The first value of a field, or none.
  std::optional<std::string> field(const std::string &name) const;
};
