#include "packages/requirement_selection.h"

#include <algorithm>
#include <vector>

#include "frame/log.h"
#include "packages/installed_db.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/package_version.h"

namespace {

const int kDeepestRequirement = 30;

int select_version_requirements(PackageDatabase &db, const VersionHandle &version, int trust, int depth);

int select_version(PackageDatabase &db, PackageEntry &entry, const VersionHandle &chosen, int trust, int depth) {
  bool source_picked = entry.desired_version->source_package()->picked;
  entry.desired_version = chosen;
  PackageEntry::set_picked(chosen, chosen != entry.installed_version, &entry);
  PackageEntry::set_picked(chosen->source_package(), source_picked, nullptr);
  return select_requirements(db, entry, trust, depth + 1);
}

int select_for_requirement(PackageDatabase &db, PackageEntry &entry, const PackageRequirement &requirement, int trust,
                           int depth) {
  VersionHandle chosen = trust_selected_version(entry, trust);
  if (requirement_satisfied_by(requirement, chosen))
    return select_version(db, entry, chosen, trust, depth);
  Log(LogLevel::Plain) << "Warning, the default trust level for package " << entry.name
                       << " does not meet this specification " << requirement << end_log;
  for (const VersionHandle &version : entry.version_set)
    if (requirement_satisfied_by(requirement, version))
      return select_version(db, entry, version, trust, depth);
  return 0;
}

struct Alternative {
  const PackageRequirement *requirement;
  PackageEntry *entry;
};

// For an unmet group, the alternative to select: the first one that is installed in some
// version, else the first one the database knows. Sets met instead when some alternative is
// installed and kept. entries holds what find_binary gives for each alternative.
bool alternative_to_select(const PackageRequirementGroup &group, PackageEntry *const *entries, Alternative &chosen) {
  Alternative installed{nullptr, nullptr}, known{nullptr, nullptr};
  for (const PackageRequirement &requirement : group) {
    PackageEntry *entry = *entries++;
    if (!entry)
      continue;
    if (kept_in_satisfying_version(*entry, requirement))
      return false; // installed and kept: the group is met
    if (entry->installed_version && !installed.entry)
      installed = Alternative{&requirement, entry};
    if (!known.entry)
      known = Alternative{&requirement, entry};
  }
  chosen = installed.entry ? installed : known;
  return chosen.entry != nullptr;
}

int select_version_requirements(PackageDatabase &db, const VersionHandle &version, int trust, int depth) {
  if (depth > kDeepestRequirement)
    return 0;
  // Keeps the record alive while the selections below change desired versions.
  VersionHandle held = version;
  // Selections change no look-up's answer, so every alternative is looked up first, together.
  std::vector<const PackageRequirement *> alternatives;
  for (const PackageRequirementGroup &group : held->depends)
    for (const PackageRequirement &requirement : group)
      alternatives.push_back(&requirement);
  std::vector<PackageEntry *> entries(alternatives.size());
  db.find_binaries(alternatives.data(), alternatives.size(), entries.data());
  int count = 0;
  PackageEntry *const *group_entries = entries.data();
  for (const PackageRequirementGroup &group : held->depends) {
    Alternative chosen{nullptr, nullptr};
    if (alternative_to_select(group, group_entries, chosen))
      count += 1 + select_for_requirement(db, *chosen.entry, *chosen.requirement, trust, depth);
    group_entries += group.size();
  }
  return count;
}

} // namespace

VersionHandle trust_selected_version(const PackageEntry &entry, int trust) {
  if (trust == TRUST_TEST && entry.test_version)
    return entry.test_version;
  if (entry.curr_version)
    return entry.curr_version;
  return entry.installed_version;
}

int select_requirements(PackageDatabase &db, PackageEntry &entry, int trust, int depth) {
  // Most entries of a catalogue are not to be present: without a desired version there is no
  // source to look at and nothing to select (and no mark to set, at depth 0).
  if (entry.visited() || (depth == 0 && !entry.desired_version))
    return 0;
  int count = 0;
  if (depth == 0) {
    VersionHandle source = entry.desired_version->source_package();
    if (source->picked)
      count = select_version_requirements(db, source, trust, 1);
  } else {
    entry.set_visited(true);
  }
  VersionHandle desired = entry.desired_version;
  if (desired && (desired != entry.installed_version || desired->picked))
    count += select_version_requirements(db, desired, trust, depth);
  return count;
}

void select_all_requirements(PackageDatabase &db, int trust) {
  db.clear_visited();
  // Most of the walk's time goes waiting for records that lie all over memory: each entry's desired
  // version, then the look-up of its source. They are asked for a stretch of entries at a time,
  // each step for the whole stretch before the next, so that the waits overlap.
  const std::ptrdiff_t kStretch = 128;
  _packageversion *desired[kStretch];
  auto next = db.packages.begin();
  while (next != db.packages.end()) {
    auto stretch_end = next + std::min(kStretch, db.packages.end() - next);
    // The entries of the next stretch, read first when it comes.
    for (auto at = stretch_end; at != db.packages.end() && at - stretch_end < kStretch; ++at)
      __builtin_prefetch(at->second.get());
    size_t n = 0;
    for (auto at = next; at != stretch_end; ++at)
      if (at->second->desired_version)
        __builtin_prefetch(desired[n++] = at->second->desired_version.record());
    _packageversion::find_source_packages(desired, n);
    for (; next != stretch_end; ++next)
      select_requirements(db, *next->second, trust, 0);
  }
}
