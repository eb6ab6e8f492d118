/*
 * Keeps the download sites in a domain-based order, reads them from list text and carries the
 * user's choice from one run to the next. Each site computes its key once, when built, and
 * searching, replacing and inserting all compare that key. List text is split into lines, parsed
 * and merged into a vector; remembered or given URLs go into both all_sites and selected_sites of
 * the shared MirrorState, and at the end the selected URLs are stored again.
 */
#include "net/mirror_site.h"

#include "frame/log.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "io/url_user_info.h"


namespace {

// Hosts the project gave up; a choice remembered from those days would only fail.
const char *const kRetiredLocations[] = {
    "ftp://ftp.zelvan.org/",
    "ftp://sources.zelvan.org/",
    "ftp://mirrors.zelvan.org/",
};

// The slash is looked for only after the first dot, which passes over the two slashes of the
// scheme. A URL with no dot, such as one for a bare local host name, is returned whole.
std::string display_name_of(const std::string &url) {
  const size_t dot = url.find('.');
  const size_t slash = dot == std::string::npos ? std::string::npos : url.find('/', dot);
  return slash == std::string::npos ? url : url.substr(0, slash);
}

// Walks the name backwards, cutting at each dot or slash: the host ftp.abc.org gives " org abc ftp
// " and then the URL. The leading blank, added when the last label has three letters, sorts before
// letters and so puts these domains first. As the URL ends the key, two paths on one host are
// different sites.
std::string key_of(const std::string &name, const std::string &url) {
  std::string key;
  if (name.empty())
    return url;
  size_t end = name.size() - 1;
  size_t separator = name.find_last_of("./", end);
  if (separator != std::string::npos && end - separator == 3)
    key = " ";
  // Stopping at position 0 keeps separator - 1 from wrapping round.
  while (separator != std::string::npos && separator != 0) {
    key += name.substr(separator + 1, end - separator) + " ";
    end = separator - 1;
    separator = name.find_last_of("./", end);
  }
  return key + url;
}

bool begins_with(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

MirrorSite::MirrorSite(const std::string &url, const std::string &second, const std::string &third,
                       const std::string &fourth)
    : url_(url), second_(second), third_(third), fourth_(fourth) {
  // Done before the names are derived, since display_name_of needs a slash after the host to cut
  // at; it also makes URLs with and without the final slash equal.
  if (url_.empty() || url_.back() != '/')
    url_ += '/';
  // Shown without a password, sorted by the host whatever the user information.
  display_name_ = display_name_of(url_for_log(url_));
  key_ = key_of(display_name_of(url_without_user_info(url_)), url_);
}

std::string MirrorSite::cache_line() const { return url_ + ";" + second_ + ";" + third_ + ";" + fourth_; }

bool MirrorSite::operator==(const MirrorSite &other) const { return casecompare(key_, other.key_) == 0; }

bool MirrorSite::operator<(const MirrorSite &other) const { return casecompare(key_, other.key_) < 0; }

size_t find_site(const std::vector<MirrorSite> &sites, const MirrorSite &site) {
  for (size_t i = 0; i < sites.size(); ++i)
    if (sites[i] == site)
      return i;
  return std::string::npos;
}

// Linear: sites the user added sit unsorted at the end, so the list is not ordered throughout.
void insert_sorted(std::vector<MirrorSite> &sites, const MirrorSite &site) {
  auto place = sites.begin();
  while (place != sites.end() && !(site < *place))
    ++place;
  sites.insert(place, site);
}

std::optional<MirrorSite> parse_mirror_line(std::string line) {
  while (!line.empty() && line.back() == '\r')
    line.pop_back();
  if (line.empty() || line[0] == '#')
    return std::nullopt;
  if (!begins_with(line, "http://") && !begins_with(line, "https://") && !begins_with(line, "ftp://"))
    return std::nullopt;
  std::string fields[4];
  size_t start = 0;
  // Splits off at most three fields, so "U;a;b;c;d" gives a, b and "c;d" as the further ones.
  for (int i = 0; i < 3; ++i) {
    const size_t separator = line.find(';', start);
    if (separator == std::string::npos) {
      fields[i] = line.substr(start);
      // One past the end marks the line as used up, so the fourth field stays empty; a line ending
      // in its third ";" leaves start at exactly the size, which substr accepts.
      start = line.size() + 1;
      break;
    }
    fields[i] = line.substr(start, separator - start);
    start = separator + 1;
  }
  if (start <= line.size())
    fields[3] = line.substr(start);
  return MirrorSite(fields[0], fields[1], fields[2], fields[3]);
}

// Later lines win over earlier equal ones, and a last line without "\n" is still read.
void merge_mirror_list(const std::string &text, std::vector<MirrorSite> &sites) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    if (std::optional<MirrorSite> site = parse_mirror_line(text.substr(start, end - start))) {
      const size_t found = find_site(sites, *site);
      // Replacing in place keeps the order, because equal sites have equal keys. A site known only
      // by its URL gains its further fields here and then counts as published.
      if (found != std::string::npos)
        sites[found] = *site;
      else
        insert_sorted(sites, *site);
    }
    start = end + 1;
  }
}

std::string cache_lines(const std::vector<MirrorSite> &sites) {
  std::string text;
  // Sites without a second field, such as those the user added, stay out of the cache.
  for (const MirrorSite &site : sites)
    if (site.published())
      text += site.cache_line() + "\n";
  return text;
}

bool is_retired_location(const std::string &url) {
  for (const char *location : kRetiredLocations) {
    const std::string prefix = location;
    // Only the beginning is compared, so a directory below a retired location is retired too.
    if (url.size() >= prefix.size() && casecompare(url, prefix, prefix.size()) == 0)
      return true;
  }
  return false;
}

void add_previous_site(MirrorState &mirrors, const std::string &url) {
  const MirrorSite site(url);
  // Tested before the retired locations, so a site that is already listed is selected even if its
  // URL is among them.
  if (find_site(mirrors.all_sites, site) != std::string::npos) {
    mirrors.selected_sites.push_back(site);
    return;
  }
  if (is_retired_location(url)) {
    Log(LogLevel::Detail) << "Not using retired download site " << url_for_log(url) << end_log;
    return;
  }
  insert_sorted(mirrors.all_sites, site);
  mirrors.selected_sites.push_back(site);
}

void load_previous_mirror_choice(MirrorState &mirrors, const SettingsStore &store,
                                 const std::vector<std::string> &site_option) {
  // Given sites replace the remembered choice entirely; the two are not combined.
  if (!site_option.empty()) {
    for (const std::string &url : site_option)
      add_previous_site(mirrors, url);
    return;
  }
  const std::optional<std::string> saved = store.get("last-mirror");
  if (!saved)
    return;
  size_t start = 0;
  // The last line needs no "\n": start then becomes size + 1 and ends the loop. An empty text
  // passes once and adds nothing.
  while (start <= saved->size()) {
    size_t end = saved->find('\n', start);
    if (end == std::string::npos)
      end = saved->size();
    std::string line = saved->substr(start, end - start);
    while (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!line.empty())
      add_previous_site(mirrors, line);
    start = end + 1;
  }
}

void save_mirror_choice(const MirrorState &mirrors, SettingsStore &store) {
  // A run that chose no site (an install from the local directory) leaves the last choice as it
  // was, rather than remembering an empty one.
  if (mirrors.selected_sites.empty())
    return;
  std::string text;
  // The separator goes before each URL but the first, so the text has no trailing "\n".
  for (const MirrorSite &site : mirrors.selected_sites)
    text += (text.empty() ? "" : "\n") + url_without_password(site.url());
  store.set("last-mirror", text);
}
