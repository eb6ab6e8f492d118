// fuzz-libraries: net
// Arbitrary text as a published mirror list, merged into a list that holds a cached site and one
// the user added. The merged list stays in key order without equal sites, and its cache lines read
// back as its published sites.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/mirror_site.h"

namespace {

bool ordered(const std::vector<MirrorSite> &sites) {
  for (size_t i = 1; i < sites.size(); ++i)
    if (!(sites[i - 1] < sites[i]))
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<MirrorSite> sites;
  insert_sorted(sites, MirrorSite("https://mirror.example.org/zelvan/", "mirror.example.org", "Europe", "Germany"));
  insert_sorted(sites, MirrorSite("ftp://ftp.example.net/pub/zelvan"));
  merge_mirror_list(text, sites);
  if (!ordered(sites))
    std::abort();
  for (const MirrorSite &site : sites)
    if (site.url().empty() || site.url().back() != '/' || find_site(sites, site) == std::string::npos)
      std::abort();

  std::vector<MirrorSite> published;
  for (const MirrorSite &site : sites)
    if (site.published())
      published.push_back(site);
  std::vector<MirrorSite> again;
  merge_mirror_list(cache_lines(sites), again);
  if (again.size() != published.size())
    std::abort();
  for (size_t i = 0; i < again.size(); ++i)
    if (again[i].cache_line() != published[i].cache_line())
      std::abort();
  return 0;
}
