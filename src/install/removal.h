// Removing installed packages: their pre-remove scripts first (all of them before the first
// removal), then their files by their file lists, the directories that became empty, the lists
// themselves, and the record of the installed version.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "install/removal_plan.h"
#include "install/script.h"
#include "install/script_runner.h"
#include "io/dirwalk.h"

class FilePool;
class InstalledFileIndex;
class PackageEntry;
class Progress;
struct InstallRun;

// Runs "/etc/preremove/" + name + ".sh", then ".bat", whichever exist, through the runner. Their
// results are logged only.
void run_preremove_scripts(const PackageEntry &entry, Progress &progress, ScriptRunner &runner);

// Runs directory + name + extension when that file exists; a result that did not run otherwise.
ScriptResult try_run_script(const std::string &directory, const std::string &name, const std::string &extension,
                            ScriptRunner &runner);

// The ".lnk" shortcuts in the directories of the files removed in one run, each directory listed
// once for the whole run: shared directories hold thousands of files, and asking for every
// listed file's ".lnk" beside it would make the system look through the directory each time.
class ShortcutNames : public FindVisitor {
public:
  bool exists(const std::string &native_file);
  // The shortcut beside native_file is gone.
  void forget(const std::string &native_file);
  void visit_file(const DirWalk &, const FindEntry &entry) override;

private:
  std::map<std::string, std::set<std::string>> directories_;
  std::set<std::string> *reading_ = nullptr;
};

// The removal of a package in two steps, so that its caller can do other work while the pool
// deletes the package's files. start_uninstall announces the package and hands the deletion of the
// files its installed version lists (never a name leaving the root, nor one that another package
// of index lists) and of the ".lnk" shortcuts beside them to pool, and returns what it plans to
// delete. finish_uninstall waits for the deletions, then deletes the file list and the directories
// that became empty and drops the package from index. A package removed for good (no desired
// version) loses its installed version; one being replaced keeps it until the extraction of its
// new version replaces it. A file that could not be deleted counts as an error, unless the package
// is being replaced: the extraction of its new version then writes the file again (or schedules
// that for the next reboot, when replace_at_reboot).
RemovalPlan start_uninstall(PackageEntry &entry, InstallRun &run, Progress &progress, const InstalledFileIndex &index,
                            ShortcutNames &shortcuts, FilePool &pool, bool replace_at_reboot);
void finish_uninstall(PackageEntry &entry, const RemovalPlan &plan, InstallRun &run, InstalledFileIndex &index,
                      FilePool &pool);

// The removal of what only an upgraded package's old version listed (old_only, entries of its old
// list), once the new version is in place: the files go as in a removal for good, with their
// shortcuts and the directories that became empty, unless the new version lists them (new_list).
void remove_old_only_files(const std::string &package, const std::vector<std::string> &old_only,
                           const std::vector<std::string> &new_list, InstallRun &run, Progress &progress,
                           const InstalledFileIndex &index, ShortcutNames &shortcuts, FilePool &pool);
