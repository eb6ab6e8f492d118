#include "net/mirror_site.h"

#include "frame/text.h"

std::vector<MirrorSite> selected_sites;

namespace {

std::string display_name_of(const std::string &url) {
  const size_t dot = url.find('.');
  const size_t slash = dot == std::string::npos ? std::string::npos : url.find('/', dot);
  return slash == std::string::npos ? url : url.substr(0, slash);
}

std::string key_of(const std::string &name, const std::string &url) {
  std::string key;
  if (name.empty())
    return url;
  size_t end = name.size() - 1;
  size_t separator = name.find_last_of("./", end);
  if (separator != std::string::npos && end - separator == 3)
    key = " ";
  while (separator != std::string::npos && separator != 0) {
    key += name.substr(separator + 1, end - separator) + " ";
    end = separator - 1;
    separator = name.find_last_of("./", end);
  }
  return key + url;
}

} // namespace

MirrorSite::MirrorSite(const std::string &url, const std::string &second, const std::string &third,
                       const std::string &fourth)
    : url_(url), second_(second), third_(third), fourth_(fourth) {
  if (url_.empty() || url_.back() != '/')
    url_ += '/';
  display_name_ = display_name_of(url_);
  key_ = key_of(display_name_, url_);
}

bool MirrorSite::operator==(const MirrorSite &other) const { return casecompare(key_, other.key_) == 0; }

bool MirrorSite::operator<(const MirrorSite &other) const { return casecompare(key_, other.key_) < 0; }
