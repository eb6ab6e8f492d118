// Which installed packages list which files, so that removing one package never deletes a file
// that another one still claims (a file that moved from one package to another). Names are
// compared as the file system compares them: ignoring letter case, "." components and a leading
// or trailing "/".
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class PackageDatabase;
class VersionHandle;

// The entries of a version's file list, in order; empty when it has none.
std::vector<std::string> listed_files(const VersionHandle &version);

class InstalledFileIndex {
public:
  // Records the lists of every installed package of db.
  void add_installed_packages(PackageDatabase &db);
  // Records the list of one package; a package is added at most once.
  void add_package(const std::string &package, const std::vector<std::string> &list);
  // Forgets the list of a package (after it was removed).
  void remove_package(const std::string &package);
  // Whether some package other than this one lists the name.
  bool listed_by_other(const std::string &name, const std::string &package) const;

private:
  static std::string key(const std::string &name);
  // For each name the number of packages listing it.
  std::unordered_map<std::string, int> listings_;
  // Each package's distinct names.
  std::unordered_map<std::string, std::vector<std::string>> packages_;
};
