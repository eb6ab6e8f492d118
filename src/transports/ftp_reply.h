// Reading FTP replies: single and multi-line replies, and the port of a passive-mode reply.
#pragma once

#include <optional>
#include <string>

// One reply, fed line by line. A reply is "ddd text", or "ddd-text", any lines, and "ddd text"
// with the same code. A first line without a code ends the reply with code 0.
class FtpReply {
public:
  // Takes the next line; true once the reply is complete.
  bool add_line(const std::string &line);
  // The reply's code; 0 for a malformed reply or none at all.
  int code() const { return complete_ ? code_ : 0; }
  // The last line taken (the passive-mode reply carries its numbers in it).
  const std::string &last_line() const { return last_line_; }

private:
  int code_ = 0;
  bool started_ = false;
  bool complete_ = false;
  std::string last_line_;
};

// The data port of a "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)" reply line: from the fourth
// character on, the first run of six comma-separated numbers from 0 to 255. The address they
// name is never used (the data connection goes to the control connection's peer), so a server
// cannot send the client elsewhere. None when the numbers are missing or out of range, or the
// port is 0.
std::optional<int> parse_pasv_port(const std::string &line);
