// Which installed packages list which files, so that removing one package never deletes a file
// that another one still claims (a file that moved from one package to another). Names are compared
// as the file system will resolve them: in their root-relative form (install/member_names.h),
// then through the mount table, case-blind as Windows is (io/mount.h, file_system_key).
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
  // For each key the number of packages listing it.
  std::unordered_map<std::string, int> names_;
  // The keys of each package's distinct names.
  std::unordered_map<std::string, std::vector<std::string>> packages_;
};
