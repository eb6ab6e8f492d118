// A clean process-wide package database for each test, and versions made to order: accessible
// (offered by a mirror) or not, with or without a source version.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frame/user_interface.h"
#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/zelpackage.h"
#include "test_log.h"
#include "zelfile_memory.h"

class PackageDbTest : public ::testing::Test {
protected:
  // Done on construction, so that members of derived fixtures already see the clean database.
  PackageDbTest() {
    zelfile_memory(); // the first use of the database reads the installed database from here
    clear_database();
    set_unattended_mode(0);
  }
  ~PackageDbTest() override {
    clear_database();
    set_unattended_mode(0);
  }

  static void clear_database() {
    db().packages.clear();
    db().source_packages.clear();
    db().category_index.clear();
    db().installed_db_damage.reset();
  }

  static PackageDatabase &db() { return PackageDatabase::instance(); }

  // A version that a mirror offers when accessible is true; one without any site otherwise.
  static VersionHandle version(const std::string &name, const std::string &text, bool accessible = true,
                               package_type_t type = package_binary) {
    VersionHandle v(new zelpackage(name, type));
    v->set_canonical_version(text);
    packagesource &file = first_package_file(v);
    std::string path = "x86_64/release/" + name + "/" + name + "-" + text + ".tar.xz";
    file.set_canonical_name(path.c_str());
    file.size = 100;
    if (accessible)
      file.sites.push_back("http://mirror.example/zelvan");
    return v;
  }

  // An installed version as the installed database gives it: no package file.
  static VersionHandle installed(const std::string &name, const std::string &text) {
    return VersionHandle(new zelpackage(name, name + "-" + text + ".tar.bz2", text, 1, package_binary));
  }

  // Gives binary a source version of the same text in the source packages.
  static VersionHandle add_source(const VersionHandle &binary, bool accessible = true) {
    VersionHandle source = version(binary->name(), binary->canonical_version(), accessible, package_source);
    std::unique_ptr<PackageEntry> &slot = db().source_packages[binary->name()];
    if (!slot)
      slot.reset(new PackageEntry(binary->name()));
    slot->add_version(source);
    binary->set_source_package_spec(PackageRequirement(binary->name()));
    binary->source_package_spec().set_operator(&PackageOperator::equal);
    binary->source_package_spec().set_version(binary->canonical_version());
    return source;
  }

  static PackageEntry &entry(const std::string &name) {
    std::unique_ptr<PackageEntry> &slot = db().packages[name];
    if (!slot)
      slot.reset(new PackageEntry(name));
    return *slot;
  }

  // How the run the test stands for obtains packages.
  int install_source = internet_install;
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
};
