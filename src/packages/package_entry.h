// The record of one package name: every version the run knows of, the catalogue's prev, curr and
// test versions, the installed one and the desired one. What happens to a package follows only
// from the desired version and the picked flags of its record and of its source's record; every
// selection operation here rewrites those three.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "frame/text.h"
#include "packages/category_set.h"
#include "packages/version_handle.h"
#include "packages/version_set.h"

// Bulk actions of the chooser's category lines; the next one after Uninstall is Default again.
enum EntryAction {
  Default_action = 0,
  Install_action = 1,
  Reinstall_action = 2,
  Uninstall_action = 3,
};

// "Default", "Install", "Reinstall", "Uninstall"; nullptr for any other value.
const char *entry_action_caption(int action);
int next_entry_action(int action);

// Which of the catalogue's versions a selection prefers; prev selects like curr.
enum TrustLevel {
  TRUST_UNKNOWN = 0,
  TRUST_PREV = 1,
  TRUST_CURR = 2,
  TRUST_TEST = 3,
};

struct PackageEntryDetails {
  // The archive name of the installed-database line that created the entry; kept only.
  std::string installed_file_name;
  // The catalogue's last "Architecture:" and "Priority:" values; kept only.
  std::string architecture;
  std::string priority;
  // The one-time notice: its settings key and its text.
  std::string message_id;
  std::string message_text;
};

class PackageEntry {
public:
  explicit PackageEntry(const std::string &name);
  // Copies everything but the installed file name and the notice; the copy is in no category
  // list of the database.
  PackageEntry(const PackageEntry &other);
  PackageEntry &operator=(const PackageEntry &) = delete;
  // Leaves the category lists of the database first.
  ~PackageEntry();

  // Entries lie side by side in a pool of their own (see RecordPool): the database's walks read
  // one entry after the other.
  static void *operator new(size_t size);
  static void operator delete(void *entry);

  // Keeps the member already there when the version order deems v equal to it.
  void add_version(const VersionHandle &v);
  // Only a member of version_set can become the installed version.
  void set_installed_version(const VersionHandle &v);
  // Also lists the entry under the category in the category index of PackageDatabase::instance().
  void add_category(const std::string &category);
  bool has_no_categories() const { return category_set.empty(); }

  // Of the first version, in set order, that has one; empty when none has.
  std::string short_description() const;
  // The categories but "All", joined with ", ".
  std::string category_list_text() const;
  // Whether a version, or a version's source, can be had in a run of install_source.
  bool any_version_accessible(int install_source) const;
  bool any_source_accessible(int install_source) const;
  // "Prev", "Curr", "Test" or "Unknown".
  const char *trust_label(const VersionHandle &v) const;

  // What the chooser shows in the action column: "Uninstall", "Skip", "Reinstall" (or "Retrieve"
  // when install_source is download_only), "Source", "Keep" or the desired version's text.
  std::string action_caption(int install_source) const;
  // One click on the action column; default_version is what the current trust level designates.
  // A version is picked as binary only when it can be had in a run of install_source.
  void cycle_action(const VersionHandle &default_version, int install_source);
  void apply_action(int action, const VersionHandle &default_version, int install_source);

  // Sets the picked flag of version's record. With an entry, picking hands that entry's notice
  // to the user interface (an attended run only), which shows it once.
  static void set_picked(const VersionHandle &version, bool flag, PackageEntry *entry);

  // The mark of the requirement walk under way (see PackageDatabase::clear_visited).
  void set_visited(bool flag) { visit_ = flag ? current_visit() : 0; }
  bool visited() const { return visit_ == current_visit(); }
  // Starts a new walk: no entry of any database is visited in it yet. Clearing the marks entry by
  // entry would write every entry of a large catalogue, most of which the walk never reaches.
  static void start_new_visit();

  // Detail lines describing the selection (its action as in a run of install_source) and every
  // version.
  void log_status(int install_source) const;
  void log_versions() const;

  // The fields that the requirement walks read come first and take one cache line (entries start
  // on one: see RecordPool), so that a walk reaching an entry reads one line of it.
  VersionSet version_set;
  VersionHandle installed_version;
  VersionHandle curr_version;
  // The version wanted after this run; null means none (removed if installed).
  VersionHandle desired_version;

private:
  static uint32_t current_visit() { return visit_in_progress_.load(std::memory_order_relaxed); }
  // The walk under way; walks go on one thread at a time, but other threads may read marks.
  static inline std::atomic<uint32_t> visit_in_progress_{1};
  // The walk that last visited the entry; 0 for none.
  uint32_t visit_ = 0;

public:
  VersionHandle test_version;
  VersionHandle prev_version;
  // The process's one copy of the name (see interned_text), which every version of the package
  // and every requirement on it shares.
  const std::string &name;
  CategorySet category_set;
  // The fields that few entries fill; all empty when none was filled.
  const PackageEntryDetails &details() const;
  // The same, to be filled: makes room for them on first use.
  PackageEntryDetails &fill_details();

private:
  // Kept apart so that the many entries of a catalogue do without the room.
  std::unique_ptr<PackageEntryDetails> details_;
};

