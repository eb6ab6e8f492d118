// What a run is about to do, for the log of an unattended run: the packages it installs, upgrades
// (or reinstalls) and removes, each list by name.
#pragma once

#include <string>

class PackageDatabase;

// "Plan: install A B; upgrade C; remove D" ("none" for an empty list).
std::string install_plan_text(const PackageDatabase &db);
