// The dependency check run after the chooser: collects every required package that is not
// selected in a version satisfying its requirer, for the dependency confirmation page to show and,
// when the user agrees, to select.
#pragma once

#include <string>
#include <vector>

class Progress;
class PackageDatabase;
class PackageEntry;

class DependencyResolver {
public:
  // The one resolver of the process, shared by the check's worker and the confirmation page.
  static DependencyResolver &instance();

  // Walks the first alternative of each requirement group of the curr version of every package
  // that will be present, and of every missing package in turn. True when nothing is missing.
  // The progress shows the package checked and the counts whenever the percentage changes.
  bool check_dependencies(PackageDatabase &db, Progress &progress);
  // Each missing package with its trust-selected version ("no version to select" when it has
  // none), description and requirers.
  std::string missing_report() const;
  // Selects the trust-selected version of every missing package (curr when no trust level was
  // chosen yet, which then stays chosen), picked as binary when it can be had in a run of
  // install_source. A package without one stays unmet and is logged; returns how many did.
  int select_missing(int install_source);

  // The trust level last chosen in the chooser (TRUST_CURR or TRUST_TEST); 0 until one was chosen.
  int trust() const { return trust_; }
  void choose_trust(int trust) { trust_ = trust; }

private:
  struct Missing {
    PackageEntry *entry;
    // The packages that require it, in the order they were checked.
    std::vector<PackageEntry *> requirers;
  };
  // Ordered by name ignoring letter case once the check is done; names differing only in case
  // are still different packages.
  std::vector<Missing> missing_;
  int trust_ = 0;
};
