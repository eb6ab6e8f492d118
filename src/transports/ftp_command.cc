#include "transports/ftp_command.h"

const char *const kFtpAnonymousPassword = "anon-install@";

std::optional<std::string> ftp_command(const std::string &verb, const std::string &argument) {
  if (argument.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    return std::nullopt;
  return verb + " " + argument + "\r\n";
}
