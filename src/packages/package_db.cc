/*
 * Finds packages for requirements and changes the selection or the version sets of the whole
 * catalogue at once. A look-up goes by interned name to one entry, then tries its versions against
 * the requirement; the batched forms do the same in groups. The bulk operations walk packages and
 * rewrite desired versions and picked flags, or erase versions and entries. instance() loads the
 * installed database on first use, and destroyed entries take themselves out of the category
 * index.
 */
#include "packages/package_db.h"

#include <algorithm>

#include "frame/log.h"
#include "packages/install_source.h"
#include "packages/installed_db.h"
#include "packages/package_cache.h"
#include "packages/package_requirement.h"
#include "packages/package_version.h"

namespace {

// entry, the one of requirement's name, when some version of it satisfies the requirement.
PackageEntry *satisfying(PackageEntry *entry, const PackageRequirement &requirement) {
  return some_version_satisfies(*entry, requirement) ? entry : nullptr;
}

PackageEntry *find_in(const PackageMap &map, const PackageRequirement &requirement) {
  auto found = map.find_interned(requirement.package_name());
  return found == map.end() ? nullptr : satisfying(found->second.get(), requirement);
}

// Bounds the array of names on the stack. Forty requirements, for example, go in groups of 16, 16
// and 8.
const size_t kTogether = 16;

// The entries of the requirements' names, the look-ups made together kTogether at a time.
void find_named_in(const PackageMap &map, const PackageRequirement *const *requirements, size_t count,
                   PackageEntry **found) {
  const std::string *names[kTogether];
  for (size_t first = 0; first < count; first += kTogether) {
    size_t n = std::min(kTogether, count - first);
    for (size_t i = 0; i < n; ++i)
      names[i] = &requirements[first + i]->package_name();
    map.find_interned_together(names, n, found + first);
  }
}

// find_in for each requirement, the look-ups made together.
void find_all_in(const PackageMap &map, const PackageRequirement *const *requirements, size_t count,
                 PackageEntry **found) {
  for (size_t first = 0; first < count; first += kTogether) {
    size_t n = std::min(kTogether, count - first);
    find_named_in(map, requirements + first, n, found + first);
    // The records that satisfying reads first.
    for (size_t i = 0; i < n; ++i)
      if (PackageEntry *entry = found[first + i])
        if (!entry->version_set.empty())
          __builtin_prefetch(entry->version_set.begin()->record());
    // A separate pass, so that the prefetches for the whole group are issued before the first
    // record is read. An entry none of whose versions fits becomes nullptr here.
    for (size_t i = 0; i < n; ++i)
      if (found[first + i])
        found[first + i] = satisfying(found[first + i], *requirements[first + i]);
  }
}

// Records where the version's file lies in the local package directory. When installing from
// that directory, a file that is not there cannot be had from a mirror either.
void check_local_copy(const VersionHandle &version, const std::string &local_dir) {
  if (!version)
    return;
  packagesource &file = first_package_file(version);
  // check_for_cached stands first because it also records the cached path, whatever the install
  // source. It throws on a wrong-sized copy directly in local_dir, which ends the whole scan with
  // the versions dropped so far already gone.
  if (!check_for_cached(file, local_dir) && install_source == local_install)
    file.sites.clear();
}

} // namespace

PackageDatabase &PackageDatabase::instance() {
  // Never destroyed: entries and version records may still be reached while the process ends.
  static PackageDatabase *database = new PackageDatabase;
  if (!database->loaded) {
    // Marked first, so that the reader may ask for the database it is filling.
    database->loaded = true;
    load_installed_database(*database);
  }
  return *database;
}

// Members are destroyed in reverse order of declaration, so without the two clears category_index
// would go before the entries.
PackageDatabase::~PackageDatabase() {
  // The entries leave the category lists as they go; the lists must still be there.
  packages.clear();
  source_packages.clear();
}

PackageEntry *PackageDatabase::find_binary(const PackageRequirement &requirement) const {
  return find_in(packages, requirement);
}

void PackageDatabase::find_binaries(const PackageRequirement *const *requirements, size_t count,
                                    PackageEntry **found) const {
  find_all_in(packages, requirements, count, found);
}

void PackageDatabase::find_named_binaries(const PackageRequirement *const *requirements, size_t count,
                                          PackageEntry **found) const {
  find_named_in(packages, requirements, count, found);
}

void PackageDatabase::find_sources(const PackageRequirement *const *requirements, size_t count,
                                   PackageEntry **found) const {
  find_all_in(source_packages, requirements, count, found);
}

PackageEntry *PackageDatabase::find_source(const PackageRequirement &requirement) const {
  return find_in(source_packages, requirement);
}

bool some_version_satisfies(const PackageEntry &entry, const PackageRequirement &requirement) {
  for (const VersionHandle &v : entry.version_set)
    if (requirement_satisfied_by(requirement, v))
      return true;
  return false;
}

void PackageDatabase::prune_unavailable() {
  packages.erase_if([](const PackageMap::value_type &named) {
    const PackageEntry &entry = *named.second;
    return !entry.installed_version && !entry.any_version_accessible() && !entry.any_source_accessible();
  });
}

void PackageDatabase::add_default_categories() {
  for (auto &named : packages) {
    // Must come before "All" is added, which would make the entry look categorised. An entry with
    // no categories ends with "Misc" and "All", one in "Base" with "Base" and "All".
    if (named.second->has_no_categories())
      named.second->add_category("Misc");
    named.second->add_category("All");
  }
}

void PackageDatabase::clear_visited() { PackageEntry::start_new_visit(); }

void PackageDatabase::apply_default_trust(int trust) {
  for (auto &named : packages) {
    PackageEntry &entry = *named.second;
    const VersionHandle &installed = entry.installed_version;
    // A package that is neither installed nor in "Base" or "Misc" gets no default version. The
    // "Misc" given by add_default_categories counts here, so that call has to come first.
    if (installed || entry.category_set.count("Base") || entry.category_set.count("Misc")) {
      // With curr 1.0 and test 1.1, TRUST_TEST selects 1.1 and any other trust 1.0. When there is
      // no candidate the installed version stays, and a package not installed is left with none.
      if (trust == TRUST_TEST && entry.test_version)
        entry.desired_version = entry.test_version;
      else if (entry.curr_version)
        entry.desired_version = entry.curr_version;
      else
        entry.desired_version = installed;
      const VersionHandle &desired = entry.desired_version;
      // A desired version equal to the installed one means keep, so it is not picked; picking it
      // would ask for a reinstall.
      if (desired)
        PackageEntry::set_picked(desired, desired->is_accessible() && desired != installed, &entry);
    } else {
      entry.desired_version = VersionHandle();
    }
  }
  for (auto at = category_index.begin(); at != category_index.end();) {
    if (!at->second.empty()) {
      ++at;
      continue;
    }
    Log(LogLevel::Detail) << "Removing empty category " << at->first << end_log;
    at = category_index.erase(at);
  }
}

void PackageDatabase::keep_installed_versions() {
  for (auto &named : packages) {
    PackageEntry &entry = *named.second;
    entry.desired_version = entry.installed_version;
    // A reinstall or source fetch chosen before would otherwise survive.
    if (entry.desired_version) {
      PackageEntry::set_picked(entry.desired_version, false, nullptr);
      // The source's record carries a picked flag of its own, which clearing the binary's does not
      // touch.
      PackageEntry::set_picked(entry.desired_version->source_package(), false, nullptr);
    }
  }
}

std::set<std::string> PackageDatabase::scan_local_files(const std::string &local_dir) {
  std::set<std::string> lost;
  for (auto &named : packages) {
    PackageEntry &entry = *named.second;
    for (auto at = entry.version_set.begin(); at != entry.version_set.end();) {
      VersionHandle v = *at;
      check_local_copy(v, local_dir);
      check_local_copy(v->source_package(), local_dir);
      // Both checks above must have run by now, as they settle where the files can be had. The
      // installed version stays in the set even when neither file can.
      if (v->is_accessible() || v->source_package()->is_accessible() || v == entry.installed_version) {
        ++at;
        continue;
      }
      // One version may hold several of these roles, so each is tested; a handle left set would
      // designate a version no longer in the set.
      for (VersionHandle *designated : {&entry.prev_version, &entry.curr_version, &entry.test_version})
        if (*designated == v)
          *designated = VersionHandle();
      at = entry.version_set.erase(at);
      lost.insert(entry.name);
    }
  }
  return lost;
}
