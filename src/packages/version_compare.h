// The ordering of version texts that decides which of two versions is newer: runs of digits
// compare as numbers and rank above letters at the same place; everything else compares as text.
#pragma once

#include <string>

class VersionHandle;

// Negative, zero or positive as a is older than, the same as or newer than b.
int compare_versions(const std::string &a, const std::string &b);

// Vendor versions first, then package releases.
int compare_version_records(const VersionHandle &x, const VersionHandle &y);
