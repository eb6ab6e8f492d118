// What the chooser page does to the package database, apart from the list: the preparation when it
// is first shown, each package's initial action, Keep, and which categories count as obsolete.
#pragma once

#include <set>
#include <string>

class CommandLineRequests;
class PackageDatabase;
class PackageEntry;
struct RunOutcome;

// "ZZZRemovedPackages" (any letter case) or a name beginning with "_".
bool is_obsolete_category(const std::string &name);
// Some category of the entry is obsolete.
bool is_obsolete_entry(const PackageEntry &entry);

// The local files are looked for in local_dir (install_source download_only or local_install), the
// packages that cannot be had are dropped, and every package gets its default categories. Returns
// the names of the packages that lost a version because its archive is not in the local package
// directory.
std::set<std::string> prepare_chooser_database(PackageDatabase &db, const std::string &local_dir, int install_source);

// Each package's first action from the catalogue and the command line: packages named to install
// or remove (requests), "upgrade-also" and "delete-orphans", in a run of install_source. A request
// of the command line that cannot be carried out is logged and leaves the run incomplete (outcome's
// closing message 117); the run goes on with the others.
void apply_initial_actions(PackageDatabase &db, const CommandLineRequests &requests, bool upgrade_also,
                           bool delete_orphans, const std::set<std::string> &missing_archives, int install_source,
                           RunOutcome &outcome);
