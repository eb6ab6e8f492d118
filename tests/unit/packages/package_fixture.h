// Small package databases built by the tests of the installed database and the resolver.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/zelpackage.h"

class PackageFixture {
public:

  PackageEntry &entry(const std::string &name) {
    std::unique_ptr<PackageEntry> &slot = db.packages[name];
    if (!slot)
      slot.reset(new PackageEntry(name));
    return *slot;
  }

  // A version a mirror offers (so it is accessible), added to the entry's versions.
  VersionHandle version(const std::string &name, const std::string &text) {
    VersionHandle v(new zelpackage(name, package_binary));
    v->set_canonical_version(text);
    first_package_file(v).sites.push_back("http://mirror.example/");
    entry(name).add_version(v);
    return v;
  }

  // Installed in text and kept (desired = installed).
  PackageEntry &installed(const std::string &name, const std::string &text) {
    PackageEntry &e = entry(name);
    e.set_installed_version(version(name, text));
    e.desired_version = e.installed_version;
    return e;
  }

  // Offered by the catalogue as its curr version, not installed, not selected.
  PackageEntry &offered(const std::string &name, const std::string &text) {
    PackageEntry &e = entry(name);
    e.curr_version = version(name, text);
    return e;
  }

  // Offered and selected for installation.
  PackageEntry &selected(const std::string &name, const std::string &text) {
    PackageEntry &e = offered(name, text);
    e.desired_version = e.curr_version;
    e.desired_version->picked = true;
    return e;
  }

  // Appends one dependency group per list of alternatives; "name>=1.0" adds a condition.
  static void requires(const VersionHandle &v, std::initializer_list<std::vector<std::string>> groups) {
    for (const std::vector<std::string> &alternatives : groups) {
      PackageRequirementGroup group;
      for (const std::string &text : alternatives)
        group.push_back(requirement(text));
      v->depends.push_back(group);
    }
  }

  static PackageRequirement requirement(const std::string &text) {
    size_t at = text.find(">=");
    if (at == std::string::npos)
      return PackageRequirement(text);
    PackageRequirement r(text.substr(0, at));
    r.set_operator(&PackageOperator::greater_equal);
    r.set_version(text.substr(at + 2));
    return r;
  }

  std::vector<std::string> names(const std::vector<PackageEntry *> &entries) const {
    std::vector<std::string> out;
    for (const PackageEntry *e : entries)
      out.push_back(e->name);
    return out;
  }

  PackageDatabase db;
  // How the run the test stands for obtains packages.
  int install_source = internet_install;
};
