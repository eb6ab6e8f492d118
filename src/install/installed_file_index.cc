#include "install/installed_file_index.h"

#include <algorithm>
#include <set>

#include "frame/text.h"
#include "packages/package_db.h"
#include "packages/package_version.h"

std::vector<std::string> listed_files(const VersionHandle &version) {
  std::vector<std::string> list;
  for (std::string entry = version->first_file(); !entry.empty(); entry = version->next_file())
    list.push_back(entry);
  return list;
}

void InstalledFileIndex::add_installed_packages(PackageDatabase &db) {
  for (auto &slot : db.packages)
    if (slot.second->installed_version)
      add_package(slot.second->name, listed_files(slot.second->installed_version));
}

std::string InstalledFileIndex::key(const std::string &name) {
  std::string result;
  size_t start = 0;
  while (start < name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos)
      end = name.size();
    const std::string part = name.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (!result.empty())
        result += '/';
      result += part;
    }
    start = end + 1;
  }
  return ascii_lower(result);
}

void InstalledFileIndex::add_package(const std::string &package, const std::vector<std::string> &list) {
  if (packages_.count(package))
    return;
  std::set<std::string> distinct;
  for (const std::string &name : list)
    distinct.insert(key(name));
  std::vector<std::string> &names = packages_[package];
  for (const std::string &name : distinct) {
    ++listings_[name];
    names.push_back(name);
  }
}

void InstalledFileIndex::remove_package(const std::string &package) {
  auto found = packages_.find(package);
  if (found == packages_.end())
    return;
  for (const std::string &name : found->second)
    if (--listings_[name] == 0)
      listings_.erase(name);
  packages_.erase(found);
}

bool InstalledFileIndex::listed_by_other(const std::string &name, const std::string &package) const {
  const std::string k = key(name);
  auto listing = listings_.find(k);
  if (listing == listings_.end())
    return false;
  int own = 0;
  auto names = packages_.find(package);
  if (names != packages_.end() && std::binary_search(names->second.begin(), names->second.end(), k))
    own = 1;
  return listing->second - own > 0;
}
