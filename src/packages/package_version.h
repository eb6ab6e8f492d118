// The abstract version record and the operations shared by every kind of record: the source
// package lookup, the accessibility test, the first package file and the requirement test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packages/package_requirement.h"
#include "packages/package_source.h"
#include "packages/version_handle.h"

// The Debian-style lists of a binary version and the "Binary:" list of a source version.
struct FurtherDependencyLists {
  PackageDependencyList predepends;
  PackageDependencyList recommends;
  PackageDependencyList suggests;
  PackageDependencyList replaces;
  PackageDependencyList conflicts;
  PackageDependencyList provides;
  PackageDependencyList binaries;
};

class PackageEntry;

enum package_type_t { package_binary = 0, package_source = 1 };

class _packageversion {
public:
  _packageversion() = default;
  _packageversion(const _packageversion &) = delete;
  _packageversion &operator=(const _packageversion &) = delete;
  virtual ~_packageversion();

  // The process's one copy of the name, shared with the package's other versions; empty for the
  // null record.
  const std::string &name() const { return *name_; }
  // The canonical version up to its last "-".
  virtual std::string vendor_version() const = 0;
  // The canonical version after its last "-"; "0" when it has none.
  virtual std::string package_release() const = 0;
  // The full version text, e.g. 4.1.10-4; shared like the name, since the versions of a catalogue
  // repeat few version texts.
  const std::string &canonical_version() const { return *canonical_version_; }
  virtual void set_canonical_version(const std::string &version) = 0;
  virtual int status() const = 0;
  virtual package_type_t type() const = 0;
  // The package's file list: its first line, "" when there is none. Reopens the list every time.
  virtual std::string first_file() = 0;
  // The next line of the list opened by first_file, "" at the end.
  virtual std::string next_file() = 0;
  virtual const std::string &short_description() const = 0;
  virtual void set_short_description(const std::string &text) = 0;
  virtual const std::string &long_description() const = 0;
  virtual void set_long_description(const std::string &text) = 0;
  virtual void set_autodep_pattern(const std::string &pattern) = 0;
  // The version of the source package named by the source spec; null when there is none. A result
  // that is found is kept; one that is not is looked up again on the next call.
  virtual VersionHandle source_package();
  // source_package() of each record, the look-ups of those not found yet made together: a walk
  // over many records then waits for memory once per step of the look-up, not once per record.
  // The cache is asked for the source records, which such a walk reads next.
  static void find_source_packages(_packageversion *const *records, size_t count);
  virtual PackageRequirement &source_package_spec() { return source_spec_; }
  // Takes the package name of spec; the operator and version text stay as they were.
  virtual void set_source_package_spec(const PackageRequirement &spec);
  virtual void set_picked_flag(bool flag) = 0;
  // Closes the file list and deletes it.
  virtual void remove_file_list() = 0;
  // Whether this version's files can be had in a run of install_source (install_source.h): all of
  // them lie checked in the local package directory, or (not installing from the local directory)
  // some mirror offers one.
  virtual bool is_accessible(int install_source) const;
  // Scripts the install engine ran or recorded for this version.
  virtual void add_script(const std::string &path) = 0;
  virtual const std::vector<std::string> &scripts() const = 0;

  // The lists that only some catalogue stanzas fill; all empty when none was filled.
  const FurtherDependencyLists &further_lists() const;
  // The same, to be filled: makes room for them on first use.
  FurtherDependencyLists &fill_further_lists();

  // The fields that the requirement walks read come first and take 64 bytes: a walk that reaches
  // a record reads one cache line of it, or two adjacent ones (records lie on half lines, see
  // zelpackage).
private:
  friend class VersionHandle;
  uint32_t references_ = 0;

public:
  // This version's archive is to be fetched and installed in this run.
  bool picked = false;

protected:
  const std::string *name_ = &interned_text(std::string());
  const std::string *canonical_version_ = &interned_text(std::string());

public:
  // "requires:"/"Depends:" of a binary version, "Build-Depends:" of a source version.
  PackageDependencyList depends;

private:
  // source_package has yet to look for the source.
  bool source_to_find() const;
  // Keeps the version of entry (the source package found, or nullptr) that the source spec names.
  void take_source_from(const PackageEntry *entry);

  VersionHandle source_cache_;
  PackageRequirement source_spec_;
  // Most versions have none of these lists, so they take room only once one is filled.
  std::unique_ptr<FurtherDependencyLists> further_lists_;

public:
  // Normally one: the archive of this version.
  std::vector<packagesource> package_files;
};

// The null record: every query gives the empty answer and every change is ignored.
class _defaultversion : public _packageversion {
public:
  // The one process-wide instance, created on first use.
  static _defaultversion &instance();

  std::string vendor_version() const override { return std::string(); }
  std::string package_release() const override { return std::string(); }
  void set_canonical_version(const std::string &) override {}
  int status() const override { return 0; }
  package_type_t type() const override { return package_binary; }
  std::string first_file() override { return ""; }
  std::string next_file() override { return ""; }
  const std::string &short_description() const override { return empty(); }
  void set_short_description(const std::string &) override {}
  const std::string &long_description() const override { return empty(); }
  void set_long_description(const std::string &) override {}
  void set_autodep_pattern(const std::string &) override {}
  // The null record is shared by every null handle, so it takes no source spec.
  void set_source_package_spec(const PackageRequirement &) override {}
  void set_picked_flag(bool) override {}
  void remove_file_list() override {}
  bool is_accessible(int) const override { return false; }
  void add_script(const std::string &) override {}
  const std::vector<std::string> &scripts() const override;

private:
  _defaultversion() = default;
  static const std::string &empty();
};

// The first of version's package files; an empty one is added when it has none.
packagesource &first_package_file(const VersionHandle &version);

// version has requirement's package name (ignoring letter case) and, when requirement carries a
// version condition, its canonical version meets it by compare_versions.
bool requirement_satisfied_by(const PackageRequirement &requirement, const VersionHandle &version);
