// Requirement propagation: when the chooser switches trust level, every selected package pulls in,
// recursively, a version of each package it requires that is not already installed and kept.
#pragma once

class PackageDatabase;
class PackageEntry;
class VersionHandle;

// The version a trust level selects for entry: its test version for TRUST_TEST when it has one,
// else its curr version when it has one, else its installed version.
VersionHandle trust_selected_version(const PackageEntry &entry, int trust);

// Selects what entry's desired version (and, at depth 0, its picked source) requires; returns the
// number of selections made. Callers pass depth 0 after clear_visited, for every entry in name
// order. Below depth 0 each entry is followed once (its visited mark), and chains deeper than 30
// requirements are not followed further.
int select_requirements(PackageDatabase &db, PackageEntry &entry, int trust, int depth);

// The chooser's trust step: clears the visited marks and selects the requirements of every entry
// of db, in name order, at depth 0.
void select_all_requirements(PackageDatabase &db, int trust);
