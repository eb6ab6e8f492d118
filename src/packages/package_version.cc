/*
 * Finds and caches the source record of a version, decides whether a version's files can be had,
 * and tests a version against a requirement. The single and the batched source look-up share the
 * same check and the same matching step, so both fill one cache and skip records already resolved.
 * That matching step relies on the requirement test at the end.
 */
#include "packages/package_version.h"

#include "frame/text.h"
#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/version_compare.h"

_packageversion::~_packageversion() = default;

const FurtherDependencyLists &_packageversion::further_lists() const {
  // Records without lists share this one empty object, so reading them allocates nothing.
  static const FurtherDependencyLists none;
  return further_lists_ ? *further_lists_ : none;
}

FurtherDependencyLists &_packageversion::fill_further_lists() {
  if (!further_lists_)
    further_lists_ = std::make_unique<FurtherDependencyLists>();
  return *further_lists_;
}

bool _packageversion::source_to_find() const {
  // A record without a source spec (every source record, the null record) has nothing to find.
  return !source_cache_ && !source_spec_.package_name().empty();
}

void _packageversion::take_source_from(const PackageEntry *entry) {
  // Without an entry the cache stays null, so a later call searches again. The loop does not stop
  // at a match: when several versions satisfy the spec, the last one in version_set order is kept.
  if (entry)
    for (const VersionHandle &candidate : entry->version_set)
      if (requirement_satisfied_by(source_spec_, candidate))
        source_cache_ = candidate;
}

VersionHandle _packageversion::source_package() {
  if (source_to_find())
    take_source_from(PackageDatabase::instance().find_source(source_spec_));
  return source_cache_;
}

void _packageversion::find_source_packages(_packageversion *const *records, size_t count) {
  const size_t kTogether = 16;
  _packageversion *finding[kTogether];
  const PackageRequirement *specs[kTogether];
  PackageEntry *found[kTogether];
  // Works in groups that fit the fixed arrays: 40 records become look-ups over 16, 16 and 8.
  for (size_t first = 0; first < count; first += kTogether) {
    size_t n = 0;
    for (size_t i = first; i < count && i < first + kTogether; ++i)
      if (records[i]->source_to_find()) {
        // Only unresolved records are packed in, so index n links a record, its spec and its found
        // entry.
        finding[n] = records[i];
        specs[n++] = &records[i]->source_spec_;
      }
    PackageDatabase::instance().find_sources(specs, n, found);
    for (size_t i = 0; i < n; ++i)
      finding[i]->take_source_from(found[i]);
    // Runs over the whole group, since records resolved earlier are not in finding.
    for (size_t i = first; i < count && i < first + kTogether; ++i)
      __builtin_prefetch(records[i]->source_cache_.record());
  }
}

void _packageversion::set_source_package_spec(const PackageRequirement &spec) {
  source_spec_.set_package_name(spec.package_name());
}

bool _packageversion::is_accessible(int install_source) const {
  // Starts false for an empty list, so that having no files does not count as having them all
  // cached.
  bool all_cached = !package_files.empty();
  for (const packagesource &file : package_files)
    all_cached = all_cached && file.cached_path();
  if (all_cached)
    return true;
  if (install_source == local_install || package_files.empty())
    return false;
  // One obtainable file is enough here, even if others have neither a site nor a cached copy.
  for (const packagesource &file : package_files)
    if (!file.sites.empty() || file.cached_path())
      return true;
  return false;
}

_defaultversion &_defaultversion::instance() {
  // Never destroyed: handles in other process-wide objects may outlive any destruction order.
  static _defaultversion *const record = new _defaultversion();
  return *record;
}

const std::string &_defaultversion::empty() {
  static const std::string *const text = new std::string();
  return *text;
}

const std::vector<std::string> &_defaultversion::scripts() const {
  static const std::vector<std::string> *const none = new std::vector<std::string>();
  return *none;
}

packagesource &first_package_file(const VersionHandle &version) {
  std::vector<packagesource> &files = version->package_files;
  // The reference returned points into the vector, so adding files later can invalidate it.
  if (files.empty())
    files.emplace_back();
  return files.front();
}

bool requirement_satisfied_by(const PackageRequirement &requirement, const VersionHandle &version) {
  // Names are nearly always the same interned copy, whose bytes then need not be read; only names
  // spelt differently need letter case folded.
  const std::string &name = version->name();
  const std::string &required = requirement.package_name();
  if (&required != &name && required != name && casecompare(required, name) != 0)
    return false;
  // A bare name accepts every version of that package.
  if (!requirement.op() || requirement.version().empty())
    return true;
  // The version's text goes first, so a positive result means it is newer than required: 4.1.10-4
  // against 4.1.9 gives 1, because 10 and 9 compare as numbers.
  return requirement.op()->holds(compare_versions(version->canonical_version(), requirement.version()));
}
