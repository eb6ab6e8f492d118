/*
 * Sorts the packages of the database into three lists by comparing desired and installed versions,
 * and joins them into one line of text.
 */
#include "packages/install_plan.h"

#include <vector>

#include "packages/package_db.h"
#include "packages/package_version.h"

namespace {

std::string joined(const std::vector<std::string> &names) {
  if (names.empty())
    return "none";
  std::string text;
  for (const std::string &name : names)
    text += (text.empty() ? "" : " ") + name;
  return text;
}

} // namespace

std::string install_plan_text(const PackageDatabase &db) {
  std::vector<std::string> install, upgrade, remove;
  for (const auto &named : db.packages) {
    const PackageEntry &entry = *named.second;
    const VersionHandle &desired = entry.desired_version, &installed = entry.installed_version;
    // A picked version counts as an upgrade when anything is installed, even the same version. An
    // installed package whose desired version is not picked is kept and stays unlisted.
    if (desired && desired->picked)
      (installed ? upgrade : install).push_back(entry.name);
    else if (installed && !desired)
      remove.push_back(entry.name);
  }
  return "Plan: install " + joined(install) + "; upgrade " + joined(upgrade) + "; remove " + joined(remove);
}
