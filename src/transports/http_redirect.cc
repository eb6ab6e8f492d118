#include "transports/http_redirect.h"

#include <vector>

#include "frame/text.h"

namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of the scheme at the start of text (RFC 3986: a letter, then letters, digits,
// "+", "-" and "."), followed by ":"; 0 when the text has none.
size_t scheme_length(const std::string &text) {
  if (text.empty() || !is_alpha(text[0]))
    return 0;
  size_t i = 1;
  while (i < text.size() && (is_alpha(text[i]) || is_digit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
    ++i;
  return i < text.size() && text[i] == ':' ? i : 0;
}

struct UrlParts {
  std::string scheme;    // lower case
  std::string authority; // host and port
  std::string path;      // from the first "/" after the authority, query included
};

// Splits an absolute "scheme://authority/path?query" URL.
std::optional<UrlParts> split(const std::string &url) {
  const size_t scheme_end = scheme_length(url);
  if (scheme_end == 0 || url.compare(scheme_end, 3, "://") != 0)
    return std::nullopt;
  UrlParts parts;
  parts.scheme = ascii_lower(url.substr(0, scheme_end));
  const size_t authority_start = scheme_end + 3;
  const size_t path_start = url.find_first_of("/?", authority_start);
  parts.authority = url.substr(authority_start, path_start == std::string::npos ? std::string::npos
                                                                                 : path_start - authority_start);
  parts.path = path_start == std::string::npos ? "/" : url.substr(path_start);
  if (!parts.path.empty() && parts.path[0] == '?')
    parts.path = "/" + parts.path;
  return parts;
}

// The path with its "." and ".." segments taken out (RFC 3986, 5.2.4); the query is left alone.
std::string remove_dot_segments(const std::string &path_and_query) {
  const size_t query = path_and_query.find('?');
  const std::string path = path_and_query.substr(0, query);
  std::vector<std::string> segments;
  size_t start = 1;
  bool ends_in_directory = false;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    const std::string segment = path.substr(start, end - start);
    ends_in_directory = segment == "." || segment == "..";
    if (segment == "..") {
      if (!segments.empty())
        segments.pop_back();
    } else if (segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string &segment : segments)
    result += "/" + segment;
  if (ends_in_directory || result.empty())
    result += "/";
  return result + (query == std::string::npos ? std::string() : path_and_query.substr(query));
}

RedirectTarget refused(const std::string &why) { return RedirectTarget{std::nullopt, why}; }

std::optional<std::string> authority_problem(const std::string &authority) {
  if (authority.find('@') != std::string::npos)
    return "it carries user information";
  const size_t colon = authority.find(':');
  if (colon == 0 || authority.empty())
    return "it names no host";
  if (colon == std::string::npos)
    return std::nullopt;
  const std::string port = authority.substr(colon + 1);
  long number = 0;
  for (char c : port) {
    if (!is_digit(c) || number > 65535)
      return "its port is not a number from 1 to 65535";
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 65535)
    return "its port is not a number from 1 to 65535";
  return std::nullopt;
}

} // namespace

RedirectTarget resolve_location(const std::string &location, const std::string &current, bool through_proxy) {
  if (location.empty())
    return refused("the location is empty");
  for (char c : location)
    if (static_cast<unsigned char>(c) < 0x21 || c == 0x7F)
      return refused("the location holds a blank or a control character");
  const std::optional<UrlParts> base = split(current);
  if (!base)
    return refused("the URL that answered is not absolute");
  // The fragment is the client's own business and never requested.
  const std::string reference = location.substr(0, location.find('#'));

  UrlParts target;
  if (scheme_length(reference) > 0) {
    const std::optional<UrlParts> absolute = split(reference);
    if (!absolute)
      return refused("the location is not a URL of a server");
    target = *absolute;
  } else if (reference.compare(0, 2, "//") == 0) {
    const std::optional<UrlParts> absolute = split(base->scheme + ":" + reference);
    if (!absolute)
      return refused("the location is not a URL of a server");
    target = *absolute;
  } else {
    target = *base;
    if (reference.empty()) {
      // The same resource again.
    } else if (reference[0] == '/') {
      target.path = reference;
    } else if (reference[0] == '?') {
      target.path = base->path.substr(0, base->path.find('?')) + reference;
    } else {
      const std::string base_path = base->path.substr(0, base->path.find('?'));
      target.path = base_path.substr(0, base_path.rfind('/') + 1) + reference;
    }
  }
  if (target.scheme != "http" && !(target.scheme == "ftp" && through_proxy))
    return refused("only http:// is followed" + std::string(through_proxy ? " (and ftp:// through the proxy)" : ""));
  if (std::optional<std::string> problem = authority_problem(target.authority))
    return refused(*problem);
  return RedirectTarget{target.scheme + "://" + target.authority + remove_dot_segments(target.path), std::string()};
}
