#include "catalogue/ini_db_builder_package.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "catalogue/ini_parse_feedback.h"
#include "frame/log.h"
#include "frame/version.h"
#include "io/filename.h"
#include "packages/package_db.h"
#include "packages/version_compare.h"
#include "packages/zelpackage.h"

namespace {

int64_t decimal(const std::string &text) { return std::strtoll(text.c_str(), nullptr, 10); }

// Like the MD5, the first catalogue that gives a digest of a file sets it.
void set_strong_digest(packagesource &file, const std::string &octets) {
  std::string &kept = octets.size() == 32 ? file.sha256 : file.sha512;
  if (kept.empty())
    kept = octets;
}

// The entry's version slot for a trust level; nullptr for a level without one.
VersionHandle *trust_slot(PackageEntry &entry, int trust) {
  switch (trust) {
  case TRUST_PREV:
    return &entry.prev_version;
  case TRUST_CURR:
    return &entry.curr_version;
  case TRUST_TEST:
    return &entry.test_version;
  }
  return nullptr;
}

} // namespace

IniDBBuilderPackage::IniDBBuilderPackage(IniParseFeedback &feedback, bool is_64bit)
    : feedback_(feedback), is_64bit_(is_64bit) {}

void IniDBBuilderPackage::set_timestamp(const std::string &text) {
  // Both builds read it the way the product's 32-bit strtoul does: a magnitude too large saturates,
  // and a negative number wraps ("-5" is 4294967291).
  const char *start = text.c_str();
  while (std::isspace(static_cast<unsigned char>(*start)))
    ++start;
  bool negative = *start == '-';
  errno = 0;
  unsigned long long value = std::strtoull(start, nullptr, 0);
  unsigned long long magnitude = negative ? 0 - value : value;
  if (errno == ERANGE || magnitude > std::numeric_limits<uint32_t>::max())
    timestamp = std::numeric_limits<uint32_t>::max();
  else
    timestamp = negative ? 0 - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude);
}

void IniDBBuilderPackage::set_setup_version(const std::string &text) {
  setup_version = text;
  if (text.empty() || compare_versions(SETUP_VERSION_TEXT, text) >= 0)
    return;
  const char *arch = is_64bit_ ? "x86_64" : "x86";
  char message[256];
  std::snprintf(message, sizeof message,
                "The current ini file is from a newer version of setup-%s.exe. If you have any trouble installing, "
                "please download a fresh version from https://zelvan.org/setup-%s.exe",
                arch, arch);
  warn(message);
}

void IniDBBuilderPackage::begin_package(const std::string &name) {
  PackageMap &packages = PackageDatabase::instance().packages;
  std::unique_ptr<PackageEntry> &slot = packages[name];
  if (!slot)
    slot.reset(new PackageEntry(name));
  entry_ = slot.get();
  version_ = VersionHandle(new zelpackage(name, package_binary));
  version_committed_ = false;
  source_version_ = VersionHandle();
  clear_list();
  trust_ = TRUST_CURR;
}

void IniDBBuilderPackage::commit() {
  // One look-up both adds a new version and finds the one it equals. A member that only the set's
  // letter-case-blind order deems equal stays as it is, and the version is not merged into it.
  auto added = entry_->version_set.insert(version_);
  const VersionHandle &member = *added.first;
  if (!added.second && member == version_ && member.record() != version_.record()) {
    packagesource &from = first_package_file(version_);
    packagesource &into = first_package_file(member);
    if (!from.sites.empty())
      into.sites.add(from.sites.front());
    if (!version_->short_description().empty() && member->short_description().empty())
      member->set_short_description(version_->short_description());
    if (!version_->long_description().empty() && member->long_description().empty())
      member->set_long_description(version_->long_description());
    if (!version_->depends.empty() && member->depends.empty())
      member->depends = version_->depends;
    clear_list();
    version_ = member;
  }
  version_committed_ = true;

  VersionHandle *slot = trust_slot(*entry_, trust_);
  if (!slot)
    return;
  int comparison = compare_version_records(version_, *slot);
  if (*slot)
    Log(LogLevel::Detail) << "package " << entry_->name << " comparing versions " << version_->canonical_version()
                          << " and " << (*slot)->canonical_version() << ", result was " << comparison << end_log;
  if (!*slot || comparison > 0)
    *slot = version_;
}

void IniDBBuilderPackage::rename_version(const std::string &text) {
  if (version_committed_) {
    auto found = entry_->version_set.find(version_);
    if (found != entry_->version_set.end() && found->record() == version_.record())
      entry_->version_set.erase(found);
  }
  version_->set_canonical_version(text);
}

void IniDBBuilderPackage::set_version(const std::string &text) {
  rename_version(text);
  commit();
}

void IniDBBuilderPackage::set_short_description(const std::string &text) { version_->set_short_description(text); }

void IniDBBuilderPackage::set_long_description(const std::string &text) { version_->set_long_description(text); }

void IniDBBuilderPackage::add_description_line(const std::string &text) {
  if (!version_) {
    warn("Attempt to set description for package " + entry_->name + " before creation of a version.");
    return;
  }
  version_->set_long_description(version_->long_description() + text + "\n");
}

void IniDBBuilderPackage::set_install_file(const std::string &path) {
  packagesource &file = first_package_file(version_);
  if (!file.canonical_name())
    file.set_canonical_name(path.c_str());
  // A catalogue read without a site (a copy directly in the local package directory, or a scan)
  // names no mirror.
  if (!site.empty())
    file.sites.add(site);
  PackageFileName parsed;
  if (version_->canonical_version().empty() && parse_package_file_name(path.substr(path.rfind('/') + 1), parsed)) {
    rename_version(parsed.version);
    commit();
  }
}

void IniDBBuilderPackage::set_install_size(const std::string &text) {
  packagesource &file = first_package_file(version_);
  if (file.size == 0)
    file.size = decimal(text);
}

void IniDBBuilderPackage::set_installed_size(const std::string &text) {
  first_package_file(version_).set_installed_size(static_cast<int>(decimal(text)));
}

void IniDBBuilderPackage::set_install_md5(const unsigned char *digest) {
  packagesource &file = first_package_file(version_);
  if (file.md5.state() != MD5Sum::Set)
    file.md5.set(digest);
}

void IniDBBuilderPackage::set_source_file(const std::string &path, const std::string &size) {
  PackageDatabase &db = PackageDatabase::instance();
  const std::string &name = version_->name();
  source_entry_ = db.find_source(PackageRequirement(name));
  if (!source_entry_) {
    std::unique_ptr<PackageEntry> &slot = db.source_packages[name];
    // An entry left without versions is taken as it is: replacing it would free an entry that
    // others may still refer to.
    if (!slot) {
      slot.reset(new PackageEntry(*entry_));
      slot->version_set.clear();
      slot->installed_version = slot->prev_version = slot->curr_version = slot->test_version =
          slot->desired_version = VersionHandle();
    }
    source_entry_ = slot.get();
  }

  source_version_ = VersionHandle(new zelpackage(name, package_source));
  source_version_->set_canonical_version(version_->canonical_version());
  auto added = source_entry_->version_set.insert(source_version_);
  if (!added.second && *added.first == source_version_)
    source_version_ = *added.first;

  packagesource &file = first_package_file(source_version_);
  if (!file.canonical_name())
    file.set_canonical_name(path.c_str());
  if (!site.empty())
    file.sites.add(site);

  PackageRequirement &spec = version_->source_package_spec();
  spec.set_package_name(source_version_->name());
  spec.set_operator(&PackageOperator::equal);
  spec.set_version(version_->canonical_version());

  if (file.size == 0)
    file.size = decimal(size);
}

void IniDBBuilderPackage::set_source_md5(const unsigned char *digest) {
  packagesource &file = first_package_file(source_version_);
  if (file.md5.state() != MD5Sum::Set)
    file.md5.set(digest);
}

void IniDBBuilderPackage::set_install_strong_digest(const std::string &octets) {
  set_strong_digest(first_package_file(version_), octets);
}

void IniDBBuilderPackage::set_source_strong_digest(const std::string &octets) {
  if (!source_version_) {
    warn("Attempt to set a source digest for package " + entry_->name + " before its source archive.");
    return;
  }
  set_strong_digest(first_package_file(source_version_), octets);
}

void IniDBBuilderPackage::begin_trust_section(int trust) {
  trust_ = trust;
  if (trust == 0)
    return;
  version_ = VersionHandle(new zelpackage(entry_->name, package_binary));
  version_committed_ = false;
  source_version_ = VersionHandle();
}

void IniDBBuilderPackage::add_category(const std::string &name) { entry_->add_category(name); }

void IniDBBuilderPackage::set_priority(const std::string &text) { entry_->fill_details().priority = text; }

void IniDBBuilderPackage::set_architecture(const std::string &text) { entry_->fill_details().architecture = text; }

void IniDBBuilderPackage::set_message(const std::string &id, const std::string &text) {
  entry_->fill_details().message_id = id;
  entry_->fill_details().message_text = text;
}

void IniDBBuilderPackage::set_autodep(const std::string &first, const std::string &second) {
  version_->set_autodep_pattern(first);
}

void IniDBBuilderPackage::set_source_package(const std::string &name) {
  if (!version_) {
    warn("Attempt to set source for package " + entry_->name + " before creation of a version.");
    return;
  }
  version_->set_source_package_spec(PackageRequirement(name));
}

void IniDBBuilderPackage::set_source_package_version(const std::string &text) {
  if (!version_) {
    warn("Attempt to set source version for package " + entry_->name + " before creation of a version.");
    return;
  }
  PackageRequirement &spec = version_->source_package_spec();
  spec.set_operator(&PackageOperator::equal);
  spec.set_version(text);
}

void IniDBBuilderPackage::clear_list() {
  requirement_ = nullptr;
  group_ = nullptr;
  list_ = nullptr;
  list_owner_ = VersionHandle();
}

void IniDBBuilderPackage::begin_list(const VersionHandle &owner, PackageDependencyList &list) {
  clear_list();
  list_owner_ = owner;
  list_ = &list;
}

void IniDBBuilderPackage::begin_depends() { begin_list(version_, version_->depends); }
void IniDBBuilderPackage::begin_predepends() { begin_list(version_, version_->fill_further_lists().predepends); }
void IniDBBuilderPackage::begin_recommends() { begin_list(version_, version_->fill_further_lists().recommends); }
void IniDBBuilderPackage::begin_suggests() { begin_list(version_, version_->fill_further_lists().suggests); }
void IniDBBuilderPackage::begin_replaces() { begin_list(version_, version_->fill_further_lists().replaces); }
void IniDBBuilderPackage::begin_conflicts() { begin_list(version_, version_->fill_further_lists().conflicts); }
void IniDBBuilderPackage::begin_provides() { begin_list(version_, version_->fill_further_lists().provides); }

bool IniDBBuilderPackage::has_source_version() const {
  return source_version_.record() != &_defaultversion::instance();
}

PackageDependencyList &IniDBBuilderPackage::discarded_list() {
  discarded_list_.clear();
  return discarded_list_;
}

void IniDBBuilderPackage::begin_build_depends() {
  begin_list(source_version_, has_source_version() ? source_version_->depends : discarded_list());
}

void IniDBBuilderPackage::begin_binaries() {
  begin_list(source_version_,
             has_source_version() ? source_version_->fill_further_lists().binaries : discarded_list());
}

void IniDBBuilderPackage::begin_alternatives() {
  if (!list_) {
    warn("Attempt to add And node when no AndList present for package " + entry_->name);
    return;
  }
  requirement_ = nullptr;
  list_->emplace_back();
  group_ = &list_->back();
}

void IniDBBuilderPackage::add_alternative(const std::string &name) {
  if (!group_) {
    warn("Attempt to set specification for package " + entry_->name + " before creation of a version.");
    return;
  }
  group_->emplace_back(name);
  requirement_ = &group_->back();
}

void IniDBBuilderPackage::set_operator(const PackageOperator &op) {
  if (!requirement_) {
    warn("Attempt to set an operator for package " + entry_->name + " with no current specification.");
    return;
  }
  requirement_->set_operator(&op);
}

void IniDBBuilderPackage::set_operator_version(const std::string &text) {
  if (!requirement_) {
    warn("Attempt to set an operator version for package " + entry_->name + " with no current specification.");
    return;
  }
  requirement_->set_version(text);
}

void IniDBBuilderPackage::warn(const std::string &text) { feedback_.warning(text); }
