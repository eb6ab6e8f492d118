// Where a redirect leads: the Location value checked and resolved against the URL that answered.
#pragma once

#include <optional>
#include <string>

struct RedirectTarget {
  // The absolute URL to request next (scheme in lower case); none when the redirect is refused.
  std::optional<std::string> url;
  // Why it was refused, for the log.
  std::string refusal;
};

// Resolves location against current (an absolute http:// or ftp:// URL). Refused: bytes below
// 0x21 or 0x7F, user information, a missing host, a port outside 1 to 65535, and schemes other
// than http (and ftp when through_proxy, since only the proxy fetches ftp:// for us).
RedirectTarget resolve_location(const std::string &location, const std::string &current, bool through_proxy);
