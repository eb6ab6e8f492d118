#include "packages/package_entry_command_line.h"

#include "frame/log.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"

namespace {

typedef std::set<std::string> NameSet;

// Each value is a comma-separated list; an empty piece counts except after the last comma.
NameSet names_of(const std::vector<std::string> &values) {
  NameSet names;
  for (const std::string &value : values) {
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

} // namespace

CommandLineRequests::CommandLineRequests(const std::vector<std::string> &packages,
                                         const std::vector<std::string> &categories,
                                         const std::vector<std::string> &remove_packages,
                                         const std::vector<std::string> &remove_categories)
    : wanted_{names_of(packages), names_of(categories)},
      removal_{names_of(remove_packages), names_of(remove_categories)} {
  named_any_ = !wanted_.packages.empty() || !wanted_.categories.empty() || !removal_.packages.empty() ||
               !removal_.categories.empty();
  for (const std::string &name : wanted_.packages)
    if (removal_.packages.count(name))
      contradictory_.insert(name);
  for (const std::string &name : contradictory_) {
    wanted_.packages.erase(name);
    removal_.packages.erase(name);
  }
}

// With log, each category found and the closing line are logged.
bool CommandLineRequests::selected(const PackageEntry &entry, const Selection &selection, const char *closing,
                                   bool log) {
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

namespace {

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

bool CommandLineRequests::wanted(const PackageEntry &entry) const {
  return selected(entry, wanted_, "Added manual package ", true);
}

bool CommandLineRequests::removal(const PackageEntry &entry) const {
  return selected(entry, removal_, "Deleted manual package ", true);
}

int CommandLineRequests::log_unmet(const PackageDatabase &db, const std::set<std::string> &missing_archives) const {
  int unmet = 0;
  auto refuse = [&unmet](const std::string &line) {
    Log(LogLevel::Plain) << line << end_log;
    ++unmet;
  };
  for (const std::string &name : wanted_.packages) {
    auto found = db.packages.find(name);
    const PackageEntry *entry = found == db.packages.end() ? nullptr : found->second.get();
    // Installed, to be installed, or also in a category to remove: the request was heard.
    if (entry && (entry->installed_version || entry->desired_version || selected(*entry, removal_, "", false)))
      continue;
    if (missing_archives.count(name))
      refuse("Package " + name + " not installed: its archive is missing from the local package directory");
    else if (entry)
      refuse("Package " + name + " not installed: it has no current version");
    else
      refuse("Unknown package " + name + ": not installed");
  }
  for (const std::string &name : removal_.packages)
    if (!db.packages.count(name) && !missing_archives.count(name))
      refuse("Unknown package " + name + ": not removed");
  for (const std::string &name : categories_of_no_entry(db, wanted_.categories))
    refuse("Unknown category " + name + ": nothing installed from it");
  for (const std::string &name : categories_of_no_entry(db, removal_.categories))
    refuse("Unknown category " + name + ": nothing removed from it");
  for (const std::string &name : contradictory_)
    refuse("Package " + name + " is named both to install and to remove: left as it is");
  return unmet;
}
