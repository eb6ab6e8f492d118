// The process-wide package database: the binary and source packages by name, the category index
// of the chooser and the dependency order of the installed packages. Created on first use by
// reading the installed database.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frame/text.h"
#include "packages/installed_db_lines.h"
#include "packages/package_entry.h"
#include "packages/package_map.h"

class PackageRequirement;

typedef std::map<std::string, std::vector<PackageEntry *>, casecompare_lt_op> CategoryIndex;

// Some version of entry's version set satisfies the requirement (find_binary finds entry so).
bool some_version_satisfies(const PackageEntry &entry, const PackageRequirement &requirement);

class PackageDatabase {
public:
  // The one database of the process; the first call reads the installed database into it.
  static PackageDatabase &instance();

  // A database of its own, not loaded; the process uses instance(). Entries index their
  // categories in the process-wide database whichever database holds them.
  PackageDatabase() = default;
  PackageDatabase(const PackageDatabase &) = delete;
  PackageDatabase &operator=(const PackageDatabase &) = delete;
  ~PackageDatabase();

  // The entry of that name when some version of it satisfies the requirement; nullptr otherwise.
  PackageEntry *find_binary(const PackageRequirement &requirement) const;
  PackageEntry *find_source(const PackageRequirement &requirement) const;
  // find_binary for several requirements at once: found[i] answers requirements[i]. Their look-ups
  // go through the index together, so a walk waits for memory once per level, not once per
  // requirement and level.
  void find_binaries(const PackageRequirement *const *requirements, size_t count, PackageEntry **found) const;
  void find_sources(const PackageRequirement *const *requirements, size_t count, PackageEntry **found) const;
  // The binary entries of the requirements' package names, whether or not a version of them
  // satisfies the requirement; nullptr where there is none. Looked up together like find_binaries.
  void find_named_binaries(const PackageRequirement *const *requirements, size_t count, PackageEntry **found) const;

  // Destroys the entries that are not installed and can be had neither as binary nor as source.
  void prune_unavailable();
  // "Misc" for entries without categories, then "All" for every entry.
  void add_default_categories();
  // No entry is visited afterwards, in this database or any other (the walks go over one).
  void clear_visited();
  // Each entry's default selection for trust; empty categories leave the index afterwards.
  void apply_default_trust(int trust);
  // Every package stays as it is installed (and one not installed stays away), nothing
  // reinstalled nor fetched as source: the chooser's Keep, and the state after an install.
  void keep_installed_versions();
  // Looks for every version's files in the local package directory local_dir and drops the
  // versions that can be had neither there nor (unless installing from it) from a mirror; returns
  // the names of the packages that lost a version so.
  std::set<std::string> scan_local_files(const std::string &local_dir);

  // Binary packages by name, compared byte by byte.
  PackageMap packages;
  // Source packages by name.
  PackageMap source_packages;
  // For each category the entries that carry it, in the order they were added.
  CategoryIndex category_index;
  // The installed packages, dependencies first; empty until computed.
  std::vector<PackageEntry *> dependency_order;
  bool dependency_order_computed = false;
  // The installed database has been read.
  bool loaded = false;
  // The first line of the installed database that could not be read; none when it was read whole.
  std::optional<DamagedLine> installed_db_damage;
};
