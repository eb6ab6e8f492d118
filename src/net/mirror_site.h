// A download mirror: its URL, the further fields of its line in the published mirror list, the
// name it is shown by and the key it sorts by; one run's lists of mirrors and the text of the
// mirror list. The catalogue load and the mirror page share the run's lists.
#pragma once

#include <optional>
#include <string>
#include <vector>

class SettingsStore;

class MirrorSite {
public:
  // A "/" is appended to a URL that does not end in one.
  explicit MirrorSite(const std::string &url, const std::string &second = "", const std::string &third = "",
                      const std::string &fourth = "");

  const std::string &url() const { return url_; }
  const std::string &second() const { return second_; }
  const std::string &third() const { return third_; }
  const std::string &fourth() const { return fourth_; }
  // The URL up to the first "/" after its first "." (in practice the scheme and host), any
  // password masked.
  const std::string &display_name() const { return display_name_; }
  // The host's labels from the last to the first (three-letter top-level domains first), then
  // the URL: sites sort by domain.
  const std::string &key() const { return key_; }
  // A site with a second field came from a published list.
  bool published() const { return !second_.empty(); }
  // Its line in the cached list: URL;second;third;fourth.
  std::string cache_line() const;

  // Both compare the keys ignoring letter case.
  bool operator==(const MirrorSite &other) const;
  bool operator<(const MirrorSite &other) const;

private:
  std::string url_, second_, third_, fourth_, display_name_, key_;
};

// The mirrors of one run: what the mirror page lists and what was chosen.
struct MirrorState {
  // Every site the mirror page lists: in key order, except for those the user adds at the end.
  std::vector<MirrorSite> all_sites;
  // The sites of the list cached by an earlier run, in order.
  std::vector<MirrorSite> cached_sites;
  // The sites chosen for this run, in the order chosen.
  std::vector<MirrorSite> selected_sites;
  // Chosen sites that the cached list had and the published one has no more.
  std::vector<MirrorSite> dropped_sites;
  // Their URLs, joined by "\r\n", as the warning shows them.
  std::string dropped_text;
  // A cached list was loaded beside a fetched one, so chosen sites can be checked against both.
  bool check_dropped = false;
  // A list was fetched, so the cache is rewritten when the mirror page is left forward.
  bool save_cache = false;
  // The list was obtained in this run; the connection page's Next does not fetch it again.
  bool list_fetched = false;
  // The last attempt to obtain the list failed.
  bool list_failed = false;
  // The published list could not be fetched in this run (the mirror page says so).
  bool list_unavailable = false;
};

// Index of the first site of the list equal to site, or npos.
size_t find_site(const std::vector<MirrorSite> &sites, const MirrorSite &site);
// Before the first site that orders after it: equal-ordered sites keep their places before it.
void insert_sorted(std::vector<MirrorSite> &sites, const MirrorSite &site);

// One line of the mirror-list text: http://, https:// or ftp:// (exact case) and up to three
// further ";"-separated fields, the last of which keeps any further ";". Comments, empty lines
// and anything else give none.
std::optional<MirrorSite> parse_mirror_line(std::string line);
// Each accepted line of the text replaces its equal in the list, or is inserted in key order.
void merge_mirror_list(const std::string &text, std::vector<MirrorSite> &sites);
// The cache lines of the published sites, each followed by "\n".
std::string cache_lines(const std::vector<MirrorSite> &sites);

// The project's former FTP locations: a remembered choice of one of them is dropped.
bool is_retired_location(const std::string &url);
// A site of the previous choice: selected, and listed unless it is listed already. A retired
// location is neither.
void add_previous_site(MirrorState &mirrors, const std::string &url);
// At start-up: the --site values when there are any, else the lines of "last-mirror".
void load_previous_mirror_choice(MirrorState &mirrors, const SettingsStore &store,
                                 const std::vector<std::string> &site_option);
// At the end of the run: "last-mirror" holds the chosen sites' URLs, one per line, without
// passwords; without a chosen site it keeps what it held.
void save_mirror_choice(const MirrorState &mirrors, SettingsStore &store);
