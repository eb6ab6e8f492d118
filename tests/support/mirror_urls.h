// The URLs of a list of mirror sites, in order: what the mirror tests compare.
#pragma once

#include <string>
#include <vector>

#include "net/mirror_site.h"

inline std::vector<std::string> urls(const std::vector<MirrorSite> &sites) {
  std::vector<std::string> out;
  for (const MirrorSite &site : sites)
    out.push_back(site.url());
  return out;
}
