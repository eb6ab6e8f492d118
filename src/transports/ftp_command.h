// The commands the FTP client sends, and the password of its anonymous login.
#pragma once

#include <optional>
#include <string>

// The password of the anonymous login ("anonymous" as the user).
extern const char *const kFtpAnonymousPassword;

// "VERB argument\r\n", or none when the argument holds a carriage return, a line feed or a zero
// byte, any of which would end the command early and start another one.
std::optional<std::string> ftp_command(const std::string &verb, const std::string &argument);
