#include "install/installed_file_index.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "install/member_names.h"
#include "io/mount.h"
#include "packages/package_db.h"
#include "packages/package_version.h"

namespace {

// The key of a list entry; none for an entry that names no place inside the root, or the root.
std::optional<std::string> key_of(const std::string &name) {
  const std::optional<std::string> relative = root_relative_name(name);
  if (!relative || relative->empty())
    return std::nullopt;
  return file_system_key("/" + *relative);
}

// Every directory above a key, up to the start of the native path.
void add_directories_above(const std::string &key, std::set<std::string> &directories) {
  for (size_t end = key.rfind('\\'); end != std::string::npos && end > 0; end = key.rfind('\\', end - 1))
    if (!directories.insert(key.substr(0, end)).second)
      return;
}

void count(std::unordered_map<std::string, int> &counts, const std::set<std::string> &keys,
           std::vector<const std::string *> &kept) {
  kept.reserve(keys.size());
  for (const std::string &key : keys) {
    auto counted = counts.try_emplace(key, 0).first;
    ++counted->second;
    kept.push_back(&counted->first);
  }
  std::sort(kept.begin(), kept.end(), std::less<const std::string *>());
}

void uncount(std::unordered_map<std::string, int> &counts, const std::vector<const std::string *> &keys) {
  for (const std::string *key : keys) {
    auto counted = counts.find(*key);
    if (--counted->second == 0)
      counts.erase(counted);
  }
}

} // namespace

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

void InstalledFileIndex::add_package(const std::string &package, const std::vector<std::string> &list) {
  if (packages_.count(package))
    return;
  std::set<std::string> names, directories;
  for (const std::string &entry : list)
    if (const std::optional<std::string> key = key_of(entry)) {
      names.insert(*key);
      add_directories_above(*key, directories);
    }
  Listed &listed = packages_[package];
  count(names_, names, listed.names);
  count(directories_, directories, listed.directories);
}

void InstalledFileIndex::remove_package(const std::string &package) {
  auto found = packages_.find(package);
  if (found == packages_.end())
    return;
  uncount(names_, found->second.names);
  uncount(directories_, found->second.directories);
  packages_.erase(found);
}

bool InstalledFileIndex::counted_for_other(const Counts &counts, std::vector<const std::string *> Listed::*own,
                                           const std::string &name, const std::string &package) const {
  const std::optional<std::string> key = key_of(name);
  if (!key)
    return false;
  auto counted = counts.find(*key);
  if (counted == counts.end())
    return false;
  auto listed = packages_.find(package);
  const bool listed_by_package =
      listed != packages_.end() && std::binary_search((listed->second.*own).begin(), (listed->second.*own).end(),
                                                      &counted->first, std::less<const std::string *>());
  return counted->second - (listed_by_package ? 1 : 0) > 0;
}

bool InstalledFileIndex::listed_by_other(const std::string &name, const std::string &package) const {
  return counted_for_other(names_, &Listed::names, name, package);
}

bool InstalledFileIndex::holds_files_of_other(const std::string &directory, const std::string &package) const {
  return counted_for_other(directories_, &Listed::directories, directory, package);
}
