// The pieces of an HTTP/1.0 request: the request target, the Host field and Basic authorization.
#pragma once

#include <string>

// The request target for a path (direct) or a whole URL (through the proxy): the fragment cut
// off, "/" for nothing, and every byte below 0x21, 0x7F or above, and each of "<>\"\\^`{|}"
// escaped as "%XX". Escapes already present ("%20") are kept.
std::string request_target(const std::string &path_or_url);

// The Host field's value: the host alone on the scheme's default port, else host:port.
std::string host_field(const std::string &host, int port, int default_port);

// Whether a host name can go into a request line and the Host field as it is: not empty, no
// blanks, control characters, "@" or "/".
bool plain_host(const std::string &host);

// The value of an Authorization or Proxy-Authorization field for these credentials.
std::string basic_authorization(const std::string &user, const std::string &password);

// The URL with "user:password@" put before its host, both percent-escaped so that neither a ":"
// nor an "@" in them can change where the URL leads. The URL must contain "://".
std::string url_with_user(const std::string &url, const std::string &user, const std::string &password);
