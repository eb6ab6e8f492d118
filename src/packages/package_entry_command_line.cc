// Packages and categories named on the command line for installation or removal.
#include <set>
#include <string>
#include <vector>

#include "frame/log.h"
#include "frame/program_options.h"
#include "packages/package_entry.h"

bool has_command_line_selection = false;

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
  Selection(const StringArrayOption &packages_option, const StringArrayOption &categories_option)
      : packages(names_of(packages_option)), categories(names_of(categories_option)) {
    if (!packages.empty() || !categories.empty())
      has_command_line_selection = true;
  }
  NameSet packages;
  NameSet categories;
};

bool selected(const PackageEntry &entry, const Selection &selection, const char *closing) {
  bool found = selection.packages.count(entry.name) != 0;
  if (!found && !selection.categories.empty())
    for (const std::string &category : entry.category_set)
      if (selection.categories.count(category)) {
        Log(LogLevel::Plain) << "Found category " << category << " in package " << entry.name << end_log;
        found = true;
      }
  if (found)
    Log(LogLevel::Plain) << closing << entry.name << end_log;
  return found;
}

} // namespace

bool PackageEntry::wanted_on_command_line() const {
  static const Selection wanted(PackagesOption, CategoriesOption);
  return selected(*this, wanted, "Added manual package ");
}

bool PackageEntry::removal_on_command_line() const {
  static const Selection removal(RemovePackagesOption, RemoveCategoriesOption);
  return selected(*this, removal, "Deleted manual package ");
}
