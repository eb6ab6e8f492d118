// Packages and categories named on the command line for installation or removal, and the
// requests among them that a run cannot carry out.
#pragma once

#include <set>
#include <string>
#include <vector>

class PackageDatabase;
class PackageEntry;

class CommandLineRequests {
public:
  // Nothing named.
  CommandLineRequests() = default;
  // Each value is a comma-separated list of names; an empty piece counts except after the last
  // comma. A package named both to install and to remove contradicts itself: it leaves both
  // selections and the run leaves it as it is.
  CommandLineRequests(const std::vector<std::string> &packages, const std::vector<std::string> &categories,
                      const std::vector<std::string> &remove_packages,
                      const std::vector<std::string> &remove_categories);

  // Whether any package or category is named to install or remove.
  bool named_any() const { return named_any_; }

  // The package or one of its categories was named by "packages"/"categories" (or by
  // "remove-packages"/"remove-categories"); logs why. A package named both to install and to
  // remove is in neither selection.
  bool wanted(const PackageEntry &entry) const;
  bool removal(const PackageEntry &entry) const;

  // After the initial actions, logs each request that the run cannot carry out and returns how
  // many there were: a package or category that no entry answers to, a package to install that is
  // not going to be present (missing_archives names those whose archives the local package
  // directory lacks), and a package named both to install and to remove.
  int log_unmet(const PackageDatabase &db, const std::set<std::string> &missing_archives) const;

private:
  typedef std::set<std::string> NameSet;
  struct Selection {
    NameSet packages;
    NameSet categories;
  };
  Selection wanted_;
  Selection removal_;
  NameSet contradictory_;
  // Before the contradictions leave the selections: a name given at all counts.
  bool named_any_ = false;

  static bool selected(const PackageEntry &entry, const Selection &selection, const char *closing, bool log);
};
