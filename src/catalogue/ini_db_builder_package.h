// The builder that turns the catalogue reader's calls into package entries, version records,
// package files, requirements and categories of the process-wide package database. One builder
// serves every catalogue of a load, so a package or version listed by several catalogues ends up
// as one entry or one version whose package file carries every catalogue's site.
#pragma once

#include "catalogue/ini_db_builder.h"
#include "packages/package_requirement.h"
#include "packages/version_handle.h"

class IniParseFeedback;
class PackageEntry;
class _packageversion;

class IniDBBuilderPackage : public IniDBBuilder {
public:
  // is_64bit: the architecture the catalogues are read for.
  IniDBBuilderPackage(IniParseFeedback &feedback, bool is_64bit);
  bool is_64bit() const { return is_64bit_; }

  void set_timestamp(const std::string &text) override;
  void set_setup_version(const std::string &text) override;
  void begin_package(const std::string &name) override;
  void set_version(const std::string &text) override;
  void set_short_description(const std::string &text) override;
  void set_long_description(const std::string &text) override;
  void set_install_file(const std::string &path) override;
  void set_source_file(const std::string &path, const std::string &size) override;
  void add_listed_file(const unsigned char *digest, const std::string &size, const std::string &name) override {}
  void begin_trust_section(int trust) override;
  void add_category(const std::string &name) override;
  void begin_depends() override;
  void begin_predepends() override;
  void set_priority(const std::string &text) override;
  void set_installed_size(const std::string &text) override;
  void set_maintainer(const std::string &text) override {}
  void set_architecture(const std::string &text) override;
  void set_install_size(const std::string &text) override;
  void set_install_md5(const unsigned char *digest) override;
  void set_source_md5(const unsigned char *digest) override;
  void set_install_strong_digest(const std::string &octets) override;
  void set_source_strong_digest(const std::string &octets) override;
  void begin_recommends() override;
  void begin_suggests() override;
  void begin_replaces() override;
  void begin_conflicts() override;
  void begin_provides() override;
  void begin_build_depends() override;
  void begin_binaries() override;
  void add_description_line(const std::string &text) override;
  void set_source_package(const std::string &name) override;
  void set_source_package_version(const std::string &text) override;
  void begin_alternatives() override;
  void add_alternative(const std::string &name) override;
  void set_operator(const PackageOperator &op) override;
  void set_operator_version(const std::string &text) override;
  void set_message(const std::string &id, const std::string &text) override;
  void set_autodep(const std::string &first, const std::string &second) override;

private:
  // Adds the current version to the current entry, or merges it into the equal version already
  // there, and offers it to the entry's slot for the current trust level.
  void commit();
  // Gives the current version its version text; one already in the entry's version set leaves the
  // set first, so that the set stays ordered.
  void rename_version(const std::string &text);
  void begin_list(const VersionHandle &owner, PackageDependencyList &list);
  void clear_list();
  // Lists of the source section go to the current source version; without one, to a list that
  // is dropped (the null record is shared and takes nothing).
  bool has_source_version() const;
  PackageDependencyList &discarded_list();
  void warn(const std::string &text);

  PackageEntry *entry_ = nullptr;
  VersionHandle version_;
  // version_ has been added to the entry's version set (or is the member it was merged into).
  bool version_committed_ = false;
  PackageEntry *source_entry_ = nullptr;
  VersionHandle source_version_;
  PackageRequirement *requirement_ = nullptr;
  PackageRequirementGroup *group_ = nullptr;
  PackageDependencyList *list_ = nullptr;
  // Keeps the record that owns list_ alive while a list is being filled.
  VersionHandle list_owner_;
  // Where the lists of a source version go while there is none (a Debian-style source stanza
  // without a "source:" line): read and dropped, never into the shared null record.
  PackageDependencyList discarded_list_;
  int trust_ = 0;
  IniParseFeedback &feedback_;
  const bool is_64bit_;
};
