// Packages and categories named on the command line for installation or removal, and the
// requests among them that a run cannot carry out.
#include <set>
#include <string>
#include <vector>

#include "frame/log.h"
#include "frame/program_options.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"

namespace {

typedef std::set<std::string> NameSet;

// Each value is a comma-separated list; an empty piece counts except after the last comma.
NameSet names_of(const StringArrayOption &option) {
  NameSet names;
  for (const std::string &value : option.values()) {
    size_t start = 0;
    for (size_t comma = value.find(','); comma != std::string::npos; comma = value.find(',', start)) {
      names.insert(value.substr(start, comma - start));
      start = comma + 1;
    }
    if (start < value.size())
      names.insert(value.substr(start));
  }
  return names;
}

struct Selection {
  NameSet packages;
  NameSet categories;
};

// Both selections, read once. A package named both to install and to remove contradicts itself:
// it leaves both selections and the run leaves it as it is.
struct Requests {
  Requests()
      : wanted{names_of(PackagesOption), names_of(CategoriesOption)},
        removal{names_of(RemovePackagesOption), names_of(RemoveCategoriesOption)} {
    named_any = !wanted.packages.empty() || !wanted.categories.empty() || !removal.packages.empty() ||
                !removal.categories.empty();
    for (const std::string &name : wanted.packages)
      if (removal.packages.count(name))
        contradictory.insert(name);
    for (const std::string &name : contradictory) {
      wanted.packages.erase(name);
      removal.packages.erase(name);
    }
  }
  Selection wanted;
  Selection removal;
  NameSet contradictory;
  // Before the contradictions leave the selections: a name given at all counts.
  bool named_any = false;
};

const Requests &requests() {
  static const Requests read;
  return read;
}

} // namespace

bool has_command_line_selection() { return requests().named_any; }

namespace {

// With log, each category found and the closing line are logged.
bool selected(const PackageEntry &entry, const Selection &selection, const char *closing, bool log = true) {
  bool found = selection.packages.count(entry.name) != 0;
  if (!found && !selection.categories.empty())
    for (const std::string &category : entry.category_set)
      if (selection.categories.count(category)) {
        if (log)
          Log(LogLevel::Plain) << "Found category " << category << " in package " << entry.name << end_log;
        found = true;
      }
  if (found && log)
    Log(LogLevel::Plain) << closing << entry.name << end_log;
  return found;
}

// The categories of the selection that no entry carries (compared exactly, as selected does).
NameSet categories_of_no_entry(const PackageDatabase &db, const NameSet &categories) {
  NameSet unknown = categories;
  if (unknown.empty())
    return unknown;
  for (const auto &named : db.packages)
    for (const std::string &category : named.second->category_set)
      unknown.erase(category);
  return unknown;
}

} // namespace

bool PackageEntry::wanted_on_command_line() const { return selected(*this, requests().wanted, "Added manual package "); }

bool PackageEntry::removal_on_command_line() const {
  return selected(*this, requests().removal, "Deleted manual package ");
}

int log_unmet_command_line_requests(const PackageDatabase &db, const std::set<std::string> &missing_archives) {
  const Requests &asked = requests();
  int unmet = 0;
  auto refuse = [&unmet](const std::string &line) {
    Log(LogLevel::Plain) << line << end_log;
    ++unmet;
  };
  for (const std::string &name : asked.wanted.packages) {
    auto found = db.packages.find(name);
    const PackageEntry *entry = found == db.packages.end() ? nullptr : found->second.get();
    // Installed, to be installed, or also in a category to remove: the request was heard.
    if (entry && (entry->installed_version || entry->desired_version || selected(*entry, asked.removal, "", false)))
      continue;
    if (missing_archives.count(name))
      refuse("Package " + name + " not installed: its archive is missing from the local package directory");
    else if (entry)
      refuse("Package " + name + " not installed: it has no current version");
    else
      refuse("Unknown package " + name + ": not installed");
  }
  for (const std::string &name : asked.removal.packages)
    if (!db.packages.count(name) && !missing_archives.count(name))
      refuse("Unknown package " + name + ": not removed");
  for (const std::string &name : categories_of_no_entry(db, asked.wanted.categories))
    refuse("Unknown category " + name + ": nothing installed from it");
  for (const std::string &name : categories_of_no_entry(db, asked.removal.categories))
    refuse("Unknown category " + name + ": nothing removed from it");
  for (const std::string &name : asked.contradictory)
    refuse("Package " + name + " is named both to install and to remove: left as it is");
  return unmet;
}
