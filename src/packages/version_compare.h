// The ordering of version texts that decides which of two versions is newer: runs of digits
// compare as numbers and rank above letters at the same place; everything else compares as text.
#pragma once

#include <string>

class VersionHandle;

// Negative, zero or positive as a is older than, the same as or newer than b.
int compare_versions(const std::string &a, const std::string &b);

// The halves of a canonical version text split at its last "-": the vendor's version (all of it
// when there is no "-") and the package release ("0" when there is none).
std::string vendor_part(const std::string &version);
std::string release_part(const std::string &version);

// Vendor versions first, then package releases.
int compare_version_records(const VersionHandle &x, const VersionHandle &y);
