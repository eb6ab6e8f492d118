// Which packages this run installs and where they go through: set by the entry (and the local
// directory by its page), and handed to what reads them.
#pragma once

#include <string>

struct PackageTarget {
  // The local package directory: "local-package-dir" when given, else the saved "last-cache",
  // else the starting directory; the local directory page may change it.
  std::string local_dir;
  // The architecture installed: 64-bit unless "--arch" selects 32-bit.
  bool is_64bit = true;
};
