#include "gui/chooser_selection.h"

#include "frame/message_ids.h"
#include "frame/run_outcome.h"
#include "frame/text.h"
#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/package_entry_command_line.h"
#include "packages/package_version.h"

bool is_obsolete_category(const std::string &name) {
  static const std::string removed = "ZZZRemovedPackages";
  return (!name.empty() && name[0] == '_') || (name.size() == removed.size() && casecompare(name, removed) == 0);
}

bool is_obsolete_entry(const PackageEntry &entry) {
  for (const std::string &category : entry.category_set)
    if (is_obsolete_category(category))
      return true;
  return false;
}

std::set<std::string> prepare_chooser_database(PackageDatabase &db, const std::string &local_dir, int install_source) {
  std::set<std::string> missing_archives;
  if (install_source == download_only || install_source == local_install)
    missing_archives = db.scan_local_files(local_dir, install_source);
  db.prune_unavailable(install_source);
  db.add_default_categories();
  return missing_archives;
}

void apply_initial_actions(PackageDatabase &db, const CommandLineRequests &requests, bool upgrade_also,
                           bool delete_orphans, const std::set<std::string> &missing_archives, int install_source,
                           RunOutcome &outcome) {
  for (auto &named : db.packages) {
    PackageEntry &entry = *named.second;
    const bool wanted = requests.wanted(entry);
    const bool removal = requests.removal(entry);
    const bool base = entry.category_set.count("Base") || entry.category_set.count("Misc");
    const bool current = entry.curr_version || delete_orphans;
    bool install = false, follow_catalogue = true;
    if (!wanted)
      follow_catalogue = (!entry.installed_version && base) || upgrade_also || !requests.named_any();
    else
      install = !removal && !entry.installed_version;
    if (install)
      entry.apply_action(Install_action, entry.curr_version, install_source);
    else if (removal && (base || wanted))
      entry.apply_action(Reinstall_action, entry.curr_version, install_source);
    else if (removal)
      entry.apply_action(Uninstall_action, VersionHandle(), install_source);
    else
      entry.apply_action(Default_action, follow_catalogue && current ? entry.curr_version : entry.installed_version,
                         install_source);
  }
  if (requests.log_unmet(db, missing_archives) > 0)
    outcome.closing_message = msg::installation_incomplete;
}

