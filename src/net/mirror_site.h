// A download mirror: its URL, the further fields of its line in the published mirror list, the
// name it is shown by and the key it sorts by. The catalogue load and the mirror page share the
// process-wide lists below.
#pragma once

#include <string>
#include <vector>

class MirrorSite {
public:
  // A "/" is appended to a URL that does not end in one.
  explicit MirrorSite(const std::string &url, const std::string &second = "", const std::string &third = "",
                      const std::string &fourth = "");

  const std::string &url() const { return url_; }
  const std::string &second() const { return second_; }
  const std::string &third() const { return third_; }
  const std::string &fourth() const { return fourth_; }
  // The URL up to the first "/" after its first "." (in practice the scheme and host).
  const std::string &display_name() const { return display_name_; }
  // The host's labels from the last to the first (three-letter top-level domains first), then
  // the URL: sites sort by domain.
  const std::string &key() const { return key_; }

  // Both compare the keys ignoring letter case.
  bool operator==(const MirrorSite &other) const;
  bool operator<(const MirrorSite &other) const;

private:
  std::string url_, second_, third_, fourth_, display_name_, key_;
};

// The sites chosen for this run, in the order chosen.
extern std::vector<MirrorSite> selected_sites;
