/*
 * Builds the list of installed packages once per database, dependencies first. Entries with an
 * installed version start a StrongComponentWalk, which asks installed_dependencies for the edges
 * of each entry. The result is stored in db, and later calls return it even if installed versions
 * have changed since.
 */
#include "packages/dependency_order.h"

#include "frame/log.h"
#include "packages/installed_db.h"
#include "packages/package_db.h"
#include "packages/package_version.h"
#include "packages/strong_components.h"

namespace {

// For each group, the first alternative that is installed and kept, if any.
void installed_dependencies(PackageDatabase &db, PackageEntry *entry, std::vector<PackageEntry *> &out) {
  // installed_version is read unchecked, so it has to be set for each entry the walk reaches,
  // whether a starting one or one found through installed_and_kept_entry.
  for (const PackageRequirementGroup &group : entry->installed_version->depends)
    for (const PackageRequirement &alternative : group)
      if (PackageEntry *dependency = installed_and_kept_entry(db, alternative)) {
        out.push_back(dependency);
        // Leaves only the loop over alternatives: each group adds at most one edge.
        break;
      }
}

} // namespace

const std::vector<PackageEntry *> &dependency_order(PackageDatabase &db) {
  if (db.dependency_order_computed)
    return db.dependency_order;
  std::vector<PackageEntry *> installed;
  for (const auto &named : db.packages)
    if (named.second->installed_version)
      installed.push_back(named.second.get());
  StrongComponentWalk<PackageEntry *> walk;
  walk.walk(installed, [&db](PackageEntry *entry, std::vector<PackageEntry *> &out) {
    installed_dependencies(db, entry, out);
  });
  db.dependency_order = walk.order();
  db.dependency_order_computed = true;

  Log(LogLevel::Detail) << "Visited: " << walk.visited() << " nodes out of " << db.packages.size()
                        << " while creating dependency order." << end_log;
  std::ostream &line = Log(LogLevel::Detail);
  line << "Dependency order of packages: ";
  for (const PackageEntry *entry : db.dependency_order)
    line << entry->name << " ";
  line << end_log;
  return db.dependency_order;
}
