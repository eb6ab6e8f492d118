#include "packages/dependency_resolver.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <unordered_map>

#include "frame/log.h"
#include "frame/text.h"
#include "frame/progress.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/package_version.h"
#include "packages/requirement_selection.h"

DependencyResolver &DependencyResolver::instance() {
  static DependencyResolver resolver;
  return resolver;
}

namespace {

// Shown for a missing package that has no version the chosen trust level selects.
const char kNoVersion[] = "no version to select";

bool before_by_name(const PackageEntry *a, const PackageEntry *b) {
  int order = casecompare(a->name, b->name);
  return order != 0 ? order < 0 : a->name < b->name;
}

// The requirers' names, joined with ", ".
std::string requirer_names(const std::vector<PackageEntry *> &requirers) {
  std::string names;
  for (size_t i = 0; i < requirers.size(); ++i)
    names += (i ? ", " : "") + requirers[i]->name;
  return names;
}

// How many queued packages are checked together: their requirements are looked up at once.
const size_t kBatch = 8;

// The records a check reaches lie all over memory, each behind the one before: the entry, its
// curr version, that version's groups and the requirements in them. Asking for each level a few
// batches ahead of the check, the next batch's first, lets those waits overlap.
void prefetch_ahead(const std::vector<PackageEntry *> &batch, const std::deque<PackageEntry *> &queue) {
  for (size_t i = 2 * kBatch; i < 3 * kBatch && i < queue.size(); ++i)
    __builtin_prefetch(queue[i]);
  for (size_t i = kBatch; i < 2 * kBatch && i < queue.size(); ++i)
    __builtin_prefetch(queue[i]->curr_version.record());
  for (size_t i = 0; i < kBatch && i < queue.size(); ++i)
    __builtin_prefetch(queue[i]->curr_version->depends.data());
  for (const PackageEntry *entry : batch)
    for (const PackageRequirementGroup &group : entry->curr_version->depends)
      __builtin_prefetch(group.data());
}

} // namespace

bool DependencyResolver::check_dependencies(PackageDatabase &db, Progress &progress) {
  progress.set_action_text("Checking prerequisites...");
  progress.set_package_text("");
  progress.set_file_text("");
  missing_.clear();

  std::deque<PackageEntry *> queue;
  for (const auto &named : db.packages)
    if (named.second->desired_version)
      queue.push_back(named.second.get());
  // Where each missing package is in missing_.
  std::unordered_map<PackageEntry *, size_t> missing_at;
  const int total = static_cast<int>(queue.size());

  int checked = 0;
  // Formatting and showing the counts costs more than checking a package, and the page cannot
  // show tens of thousands of changes anyway: they are shown when the percentage moves on, and
  // for a package that empties the queue, so that the last counts shown are the final ones.
  int shown_percent = -1;
  std::vector<PackageEntry *> batch;
  // The first alternative of each group of the batch's packages, the entries found for them, and
  // where each package's requirements end.
  std::vector<const PackageRequirement *> requirements;
  std::vector<PackageEntry *> required_entries;
  std::vector<size_t> requirements_end;
  while (!queue.empty()) {
    const size_t taken = std::min(kBatch, queue.size());
    batch.assign(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(taken));
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(taken));
    prefetch_ahead(batch, queue);
    // The current version's requirements stand for the package whatever version is desired.
    requirements.clear();
    requirements_end.clear();
    for (const PackageEntry *entry : batch) {
      for (const PackageRequirementGroup &group : entry->curr_version->depends)
        if (!group.empty())
          requirements.push_back(&group.front());
      requirements_end.push_back(requirements.size());
    }
    required_entries.resize(requirements.size());
    // The desired version answers most requirements; only when it does not are the other
    // versions read, to tell whether find_binary would find the package at all.
    db.find_named_binaries(requirements.data(), requirements.size(), required_entries.data());
    for (const PackageEntry *required : required_entries)
      if (required)
        __builtin_prefetch(required->desired_version.record());

    size_t next_requirement = 0;
    for (size_t b = 0; b < batch.size(); ++b) {
      PackageEntry *entry = batch[b];
      ++checked;
      const int percent = static_cast<int>(100LL * checked / total);
      if (percent != shown_percent || (b + 1 == batch.size() && queue.empty())) {
        shown_percent = percent;
        progress.set_package_text(entry->name);
        char counts[64];
        std::snprintf(counts, sizeof counts, "%d %%  (%d/%d)", percent, checked, total);
        progress.set_file_text(counts);
        progress.set_package_bar(checked, total);
      }
      for (; next_requirement < requirements_end[b]; ++next_requirement) {
        const PackageRequirement &requirement = *requirements[next_requirement];
        PackageEntry *required = required_entries[next_requirement];
        if (!required ||
            (required->desired_version && requirement_satisfied_by(requirement, required->desired_version)) ||
            !some_version_satisfies(*required, requirement))
          continue;
        auto found = missing_at.find(required);
        if (found == missing_at.end()) {
          found = missing_at.emplace(required, missing_.size()).first;
          missing_.push_back(Missing{required, {}});
          // A package is checked once: checking it again could only repeat its requirers in the
          // report. Those with a desired version are in the queue from the start.
          if (!required->desired_version)
            queue.push_back(required);
        }
        missing_[found->second].requirers.push_back(entry);
      }
    }
  }
  std::sort(missing_.begin(), missing_.end(),
            [](const Missing &a, const Missing &b) { return before_by_name(a.entry, b.entry); });
  return missing_.empty();
}

std::string DependencyResolver::missing_report() const {
  std::string report;
  for (const Missing &missing : missing_) {
    const PackageEntry &entry = *missing.entry;
    const VersionHandle chosen = trust_selected_version(entry, trust_);
    report += entry.name + "\t(" + (chosen ? chosen->canonical_version() : kNoVersion) + ")\r\n\t" +
              entry.short_description() + "\r\n\tRequired by: " + requirer_names(missing.requirers) + "\r\n\r\n";
  }
  return report;
}

int DependencyResolver::select_missing() {
  if (trust_ == 0)
    trust_ = TRUST_CURR;
  int unmet = 0;
  for (const Missing &missing : missing_) {
    PackageEntry &entry = *missing.entry;
    VersionHandle chosen = trust_selected_version(entry, trust_);
    // Offered only at a trust level not chosen (a test version), and not installed.
    if (!chosen) {
      Log(LogLevel::Plain) << "Unmet dependency " << entry.name << ": " << kNoVersion << ", required by "
                           << requirer_names(missing.requirers) << end_log;
      ++unmet;
      continue;
    }
    entry.desired_version = chosen;
    PackageEntry::set_picked(chosen->source_package(), false, nullptr);
    if (chosen != entry.installed_version) {
      PackageEntry::set_picked(chosen, chosen->is_accessible(), &entry);
      Log(LogLevel::Plain) << "Adding required dependency " << entry.name << ": Selecting version "
                           << chosen->canonical_version() << " for installation." << end_log;
    } else {
      PackageEntry::set_picked(chosen, false, nullptr);
      Log(LogLevel::Plain) << "Adding required dependency " << entry.name << ": Selecting already-installed version "
                           << entry.installed_version->canonical_version() << "." << end_log;
    }
  }
  return unmet;
}
