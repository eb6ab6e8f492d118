// The check for a package file already present in the local package directory: directly below
// it, or below the directory of one of the file's mirrors, in either case with the catalogue's size.
#pragma once

#include <string>

class packagesource;

// True when the file has a cached path or a copy of the right size is found in local_dir (which
// then becomes its cached path). A copy of the wrong size directly below the directory throws
// Exception with APPERR_CORRUPT_PACKAGE; one below a mirror's directory counts as absent.
bool check_for_cached(packagesource &file, const std::string &local_dir);

// The copy at url has the catalogue's size of file; logs the mismatch otherwise.
bool validate_cached_file(const std::string &url, const packagesource &file);

// A catalogue's file name may be joined below the local package directory: it is relative (no
// leading "/" or "\\"), names no drive or stream (no ":") and has no ".." component.
bool is_safe_cache_name(const std::string &name);
