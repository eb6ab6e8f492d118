// The installed packages in the order their post-install scripts run: every package after the
// packages it depends on, the members of a dependency cycle next to each other.
#pragma once

#include <vector>

class PackageDatabase;
class PackageEntry;

// Computed on the first call and kept in db for the rest of the process. Each dependency group of
// an installed version leads to its first alternative that is installed and kept; groups with none
// are not followed.
const std::vector<PackageEntry *> &dependency_order(PackageDatabase &db);
