#include "io/filename.h"

#include <cctype>
#include <memory>

#include "frame/text.h"
#include "io/io_stream.h"

namespace {

// ".tar" must begin within this many characters of the end of the name.
const size_t kTarWindow = 9;

// Removes suffix (ignoring case) from the end of stem and reports whether it was there.
bool strip_suffix(std::string &stem, const std::string &suffix) {
  std::optional<size_t> at = ends_with_nocase(stem, suffix);
  if (!at)
    return false;
  stem.erase(*at);
  return true;
}

} // namespace

bool parse_package_file_name(const std::string &name, PackageFileName &result) {
  const std::optional<size_t> extension = archive_extension_start(name);
  if (!extension)
    return false;
  const size_t tar = *extension;

  std::string stem = base_name(name.substr(0, tar));
  result.extension = name.substr(tar);
  if (strip_suffix(stem, "-src"))
    result.kind = "-src";
  else if (strip_suffix(stem, "-patch"))
    result.kind = "-patch";
  else
    result.kind.clear();

  for (size_t dash = stem.find('-'); dash != std::string::npos; dash = stem.find('-', dash + 1))
    if (dash + 1 < stem.size() && std::isdigit(static_cast<unsigned char>(stem[dash + 1]))) {
      result.package = stem.substr(0, dash);
      result.version = stem.substr(dash + 1);
      return true;
    }
  result.package = stem;
  result.version = "0.0";
  return true;
}

std::optional<size_t> archive_extension_start(const std::string &name) {
  if (name.size() <= kTarWindow)
    return std::nullopt;
  const size_t tar = name.find(".tar", name.size() - kTarWindow);
  if (tar == std::string::npos)
    return std::nullopt;
  return tar;
}

std::string base_name(const std::string &path) {
  // A separator in the last place does not count, so "a/b/" gives "b/" and "c:" gives "c:".
  if (path.size() < 2)
    return path;
  size_t last = path.find_last_of("/:\\", path.size() - 2);
  return last == std::string::npos ? path : path.substr(last + 1);
}

std::optional<size_t> ends_with_nocase(const std::string &text, const std::string &suffix) {
  if (suffix.size() > text.size())
    return std::nullopt;
  size_t at = text.size() - suffix.size();
  if (casecompare(text.substr(at), suffix) != 0)
    return std::nullopt;
  return at;
}

size_t size_of_url(const std::string &url) {
  std::unique_ptr<io_stream> stream = io_stream::open(url, "", 0);
  return stream ? stream->get_size() : 0;
}
