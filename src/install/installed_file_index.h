// Which installed packages list which files, so that removing one package never deletes a file
// that another one still claims (a file that moved from one package to another), and extracting
// one never puts a file in place of a directory that holds another's files. Names are compared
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
  // Whether some package other than this one lists a file or directory below the directory.
  bool holds_files_of_other(const std::string &directory, const std::string &package) const;

private:
  struct Listed {
    // The keys of the package's distinct names, and of the directories above them: the copies
    // that names_ and directories_ hold, sorted by address. A map never moves its keys, and a
    // key stays while a package counts it, so every package's lists cost a pointer a name
    // instead of a copy of a long native path.
    std::vector<const std::string *> names, directories;
  };
  using Counts = std::unordered_map<std::string, int>;

  // Whether counts holds the name's key for a package other than this one, whose own keys are
  // its Listed member own.
  bool counted_for_other(const Counts &counts, std::vector<const std::string *> Listed::*own, const std::string &name,
                         const std::string &package) const;
  // For each key the number of packages listing it, and listing something below it.
  Counts names_, directories_;
  std::unordered_map<std::string, Listed> packages_;
};
