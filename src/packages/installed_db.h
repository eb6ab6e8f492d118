// The record of what is installed under the root: the installed database
// "zelfile:///etc/setup/installed.db", one line per installed package, and its reading into and
// writing from the package database.
#pragma once

#include <string>

#include "packages/version_handle.h"

class PackageDatabase;
class PackageEntry;
class PackageRequirement;

// Reads the installed database into db and marks db loaded: one entry per installed package, its
// installed and desired versions set to the recorded version. Called by the database once, on its
// first use in the process; a missing file leaves db empty. A file with a line that is no record
// (or cut off before its end), or that cannot be read to its end, leaves db empty too and records
// the first such line in db's installed_db_damage: the run must then change nothing.
void load_installed_database(PackageDatabase &db);

// The version record of entry for canonical_version as the installed database makes one (file_name:
// the record's archive name): the entry's own when it knows that version, else a new one added to it.
VersionHandle recorded_version(PackageEntry &entry, const std::string &canonical_version,
                               const std::string &file_name);

// Writes every package of db that has an installed version. The new content is written to
// "installed.db.new" and then renamed over "installed.db" in one step, so the old database stays
// intact until the new one is complete (read back after closing). 0 on success, else the C
// library's error number (1 when it gives none).
int write_installed_database(PackageDatabase &db);

// The package requirement names is installed in a version satisfying it and is kept in that
// version in this run (its desired version is its installed version).
bool installed_and_kept(PackageDatabase &db, const PackageRequirement &requirement);
// The entry that makes installed_and_kept hold; nullptr when it does not.
PackageEntry *installed_and_kept_entry(PackageDatabase &db, const PackageRequirement &requirement);
// entry (the one find_binary gives for requirement) is installed in a version satisfying it and
// kept in that version.
bool kept_in_satisfying_version(const PackageEntry &entry, const PackageRequirement &requirement);
