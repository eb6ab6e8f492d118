// Where this run's packages go through: set by the entry and the local directory page, and handed
// to what reads it.
#pragma once

#include <string>

struct PackageTarget {
  // The local package directory: "local-package-dir" when given, else the saved "last-cache",
  // else the starting directory; the local directory page may change it.
  std::string local_dir;
};
