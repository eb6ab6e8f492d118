/*
 * Holds what a run knows of one package name and keeps it in step with the category index of the
 * process-wide database. add_category enters the entry there and the destructor takes it out
 * again. Entries come from a pool of their own, and rarely filled fields sit in a separate object
 * made on demand. A visit mark counts only while it equals a shared number, which start_new_visit
 * advances. The remaining methods answer questions about the versions or log them.
 */
#include "packages/package_entry.h"

#include <algorithm>

#include "frame/log.h"
#include "packages/interned_text.h"
#include "packages/package_db.h"
#include "packages/package_version.h"
#include "packages/record_pool.h"

namespace {

// In the order of EntryAction, whose values index it; kActionCount has to match its length.
const char *const kActionCaptions[] = {"Default", "Install", "Reinstall", "Uninstall"};
const int kActionCount = 4;

std::string joined(const CategorySet &categories, bool leave_out_all) {
  std::string text;
  for (const std::string &category : categories) {
    if (leave_out_all && category == "All")
      continue;
    // Testing the text rather than the position keeps a skipped "All" from leaving a separator:
    // "All", "Base", "Net" gives "Base, Net".
    if (!text.empty())
      text += ", ";
    text += category;
  }
  return text;
}

} // namespace

const char *entry_action_caption(int action) {
  return action >= 0 && action < kActionCount ? kActionCaptions[action] : nullptr;
}

// Uninstall, 3, gives (3 + 1) % 4 = 0, which is Default.
int next_entry_action(int action) { return (action + 1) % kActionCount; }

// The member name is a reference, so it is bound to the interned copy, which outlives the caller's
// string.
PackageEntry::PackageEntry(const std::string &name) : name(interned_text(name)) {}

PackageEntry::PackageEntry(const PackageEntry &other)
    : version_set(other.version_set), installed_version(other.installed_version), curr_version(other.curr_version),
      desired_version(other.desired_version), visit_(other.visit_), test_version(other.test_version),
      prev_version(other.prev_version), name(other.name), category_set(other.category_set) {
  const PackageEntryDetails &copied = other.details();
  if (!copied.architecture.empty() || !copied.priority.empty()) {
    fill_details().architecture = copied.architecture;
    details_->priority = copied.priority;
  }
}

void PackageEntry::start_new_visit() {
  // 0 marks an entry never visited, so the count skips it when it wraps.
  if (visit_in_progress_.fetch_add(1, std::memory_order_relaxed) + 1 == 0)
    visit_in_progress_.store(1, std::memory_order_relaxed);
}

namespace {

RecordPool &entry_pool() {
  // Never destroyed: entries of the process-wide database outlive static destruction order.
  static RecordPool *const pool = new RecordPool(sizeof(PackageEntry), RecordPool::kLine);
  return *pool;
}

} // namespace

// The size is ignored because the pool is set up for pieces of sizeof(PackageEntry); a larger
// derived class would not fit.
void *PackageEntry::operator new(size_t) { return entry_pool().allocate(); }

void PackageEntry::operator delete(void *entry) { entry_pool().release(entry); }

const PackageEntryDetails &PackageEntry::details() const {
  // Reading does not allocate: entries without details share this empty object. A reference to it
  // does not see fields filled later.
  static const PackageEntryDetails none;
  return details_ ? *details_ : none;
}

PackageEntryDetails &PackageEntry::fill_details() {
  if (!details_)
    details_ = std::make_unique<PackageEntryDetails>();
  return *details_;
}

PackageEntry::~PackageEntry() {
  // Only entries with categories were ever listed, so the others need not reach the database.
  if (category_set.empty())
    return;
  CategoryIndex &index = PackageDatabase::instance().category_index;
  for (const std::string &category : category_set) {
    // Uses find rather than [], which would bring back a category that apply_default_trust has
    // removed.
    auto list = index.find(category);
    if (list != index.end())
      list->second.erase(std::remove(list->second.begin(), list->second.end(), this), list->second.end());
  }
}

void PackageEntry::add_version(const VersionHandle &v) { version_set.insert(v); }

void PackageEntry::set_installed_version(const VersionHandle &v) {
  // Call add_version first: a version not in the set leaves the installed version unchanged.
  if (version_set.count(v))
    installed_version = v;
}

void PackageEntry::add_category(const std::string &category) {
  // Without this check a repeated category would list the entry twice in the index.
  if (category_set.count(category))
    return;
  PackageDatabase::instance().category_index[category].push_back(this);
  category_set.insert(category);
}

std::string PackageEntry::short_description() const {
  for (const VersionHandle &v : version_set)
    if (!v->short_description().empty())
      return v->short_description();
  return "";
}

std::string PackageEntry::category_list_text() const { return joined(category_set, true); }

bool PackageEntry::any_version_accessible(int install_source) const {
  return std::any_of(version_set.begin(), version_set.end(),
                     [install_source](const VersionHandle &v) { return v->is_accessible(install_source); });
}

bool PackageEntry::any_source_accessible(int install_source) const {
  return std::any_of(version_set.begin(), version_set.end(), [install_source](const VersionHandle &v) {
    return v->source_package()->is_accessible(install_source);
  });
}

const char *PackageEntry::trust_label(const VersionHandle &v) const {
  // The first match wins, so a version that is both curr and test is labelled "Curr".
  if (v == prev_version)
    return "Prev";
  if (v == curr_version)
    return "Curr";
  if (v == test_version)
    return "Test";
  return "Unknown";
}

void PackageEntry::log_status(int install_source) const {
  const char *trust = desired_version == prev_version   ? "prev"
                      : desired_version == curr_version ? "curr"
                      : desired_version == test_version ? "test"
                                                        : "unknown";
  // Without a desired version there is no record to ask for its source, so the log says "no".
  bool source_picked = desired_version && desired_version->source_package()->picked;
  Log(LogLevel::Detail) << "[" << name << "] action=" << action_caption(install_source) << " trust=" << trust
                        << " installed=" << (installed_version ? installed_version->canonical_version() : "none")
                        << " src?=" << (source_picked ? "yes" : "no") << end_log;
  // Unlike category_list_text, the log shows "All" too.
  if (!category_set.empty())
    Log(LogLevel::Detail) << "     categories=" << joined(category_set, false) << end_log;
  log_versions();
}

void PackageEntry::log_versions() const {
  for (const VersionHandle &v : version_set) {
    Log(LogLevel::Detail) << "    [" << trust_label(v) << "] ver=" << v->canonical_version() << end_log;
    if (!v->depends.empty())
      Log(LogLevel::Detail) << "      depends=" << end_log;
  }
}
