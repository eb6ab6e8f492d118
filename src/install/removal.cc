#include "install/removal.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "frame/log.h"
#include "frame/progress.h"
#include "frame/system.h"
#include "frame/text.h"
#include "install/install_run.h"
#include "install/installed_file_index.h"
#include "install/removal_plan.h"
#include "io/dirwalk.h"
#include "io/file_pool.h"
#include "io/io_stream.h"
#include "io/long_path.h"
#include "io/mount.h"
#include "io/native_file.h"
#include "packages/package_entry.h"
#include "packages/package_version.h"

namespace {

// Deletes one file, read-only or not; a name that is missing or a directory is left alone. False
// only when a file was there and could not be deleted. A file of a package being replaced is
// written again by the extraction that follows, which replaces one still in use at the next reboot
// unless replace_at_reboot is false.
bool delete_file(const std::string &native, bool replaced, bool replace_at_reboot) {
  const std::wstring long_form = long_path(native);
  if (long_form.empty())
    return true;
  const native_delete_result result = native_delete_file(long_form);
  if (result == native_delete_result::missing || result == native_delete_result::directory)
    return true;
  // Read before the log line is built: building it may change the thread's last error.
  const std::string reason = result == native_delete_result::failed ? system_error_text(0) : std::string();
  Log(LogLevel::Detail) << "unlink " << native << end_log;
  if (result == native_delete_result::deleted)
    return true;
  if (replaced && !replace_at_reboot)
    Log(LogLevel::Plain) << "unable to remove " << native << " (" << reason
                         << "): the new version's copy replaces it only if it is free by then, as -r replaces "
                            "nothing at reboot"
                         << end_log;
  else if (replaced)
    Log(LogLevel::Plain) << "unable to remove " << native << " (" << reason << "): the new version's copy replaces it"
                         << end_log;
  else
    Log(LogLevel::Plain) << "error: unable to remove " << native << ": " << reason << end_log;
  return false;
}

// What removing list deletes for package, with the entries it leaves alone logged.
RemovalPlan planned_removal(const std::vector<std::string> &list, const std::string &package,
                            const InstalledFileIndex &index) {
  const RemovalPlan plan =
      plan_removal(list, [&](const std::string &name) { return index.listed_by_other(name, package); });
  for (const std::string &name : plan.refused)
    Log(LogLevel::Plain) << "Not removing " << name << " of " << package << ": the name leads outside the install root"
                         << end_log;
  for (const std::string &name : plan.shared)
    Log(LogLevel::Detail) << "Keeping /" << name << ": another installed package lists it" << end_log;
  return plan;
}

// Hands the deletions to the pool; what each found is counted as the pool reports it, in the list's
// order. listed_now: whether a package now lists a root-relative name, whose shortcut then stays.
void submit_deletions(const RemovalPlan &plan, bool replaced, bool replace_at_reboot, InstallRun &run,
                      ShortcutNames &shortcuts, const std::function<bool(const std::string &)> &listed_now,
                      FilePool &pool) {
  struct Deletion {
    bool file_kept = false;
    bool shortcut_kept = false;
  };
  for (const std::string &name : plan.files) {
    const std::string native = to_native_path("/" + name);
    if (native.empty())
      continue;
    const bool shortcut = shortcuts.exists(native) && !listed_now(name + ".lnk");
    auto deletion = std::make_shared<Deletion>();
    FilePool::Job job;
    job.path = native;
    job.bytes = sizeof(Deletion) + native.size();
    job.work = [deletion, native, shortcut, replaced, replace_at_reboot] {
      deletion->file_kept = !delete_file(native, replaced, replace_at_reboot);
      if (shortcut)
        deletion->shortcut_kept = !delete_file(native + ".lnk", false, replace_at_reboot);
      return true;
    };
    job.report = [deletion, native, shortcut, replaced, &run, &shortcuts](bool ran) {
      if ((!ran || deletion->file_kept) && !replaced)
        ++run.error_count;
      if (!shortcut)
        return;
      if (ran && !deletion->shortcut_kept)
        shortcuts.forget(native);
      else
        ++run.error_count;
    };
    pool.submit(std::move(job));
  }
}

// Removes the directories that became empty, every one before its parents (the plan's order),
// except those kept says stay. Once one is still there its parents cannot be empty: they are not
// tried, as each try costs the system an open.
void delete_directories(const std::vector<std::string> &directories,
                        const std::function<bool(const std::string &)> &kept) {
  std::vector<std::string> still_there;
  const auto holds_one_still_there = [&](const std::string &directory) {
    const std::string below = directory + "/";
    return std::any_of(still_there.begin(), still_there.end(),
                       [&](const std::string &held) { return held.compare(0, below.size(), below) == 0; });
  };
  for (const std::string &directory : directories) {
    if (kept(directory) || holds_one_still_there(directory))
      continue;
    const std::string native = to_native_path("/" + directory);
    const std::wstring long_form = long_path(native);
    if (long_form.empty())
      continue;
    switch (native_remove_directory(long_form)) {
    case native_rmdir_result::removed:
      Log(LogLevel::Detail) << "rmdir " << native << end_log;
      break;
    case native_rmdir_result::still_there:
      still_there.push_back(directory);
      break;
    case native_rmdir_result::not_found:
      break;
    }
  }
}

// Where a file's shortcut is looked for: the file's directory (with its separator) and the
// shortcut's name as listed, in lower case.
std::pair<std::string, std::string> shortcut_of(const std::string &native_file) {
  const size_t separator = native_file.find_last_of("/\\");
  return {native_file.substr(0, separator + 1), ascii_lower(native_file.substr(separator + 1) + ".lnk")};
}

void announce_uninstall(const std::string &package, Progress &progress) {
  progress.set_action_text("Uninstalling...");
  progress.set_package_text(package);
  Log(LogLevel::Plain) << "Uninstalling " << package << end_log;
}

} // namespace

bool ShortcutNames::exists(const std::string &native_file) {
  const auto [directory, shortcut] = shortcut_of(native_file);
  auto listed = directories_.find(directory);
  if (listed == directories_.end()) {
    listed = directories_.emplace(directory, std::set<std::string>()).first;
    reading_ = &listed->second;
    DirWalk(directory).walk(*this, 0);
  }
  return listed->second.count(shortcut) != 0;
}

void ShortcutNames::forget(const std::string &native_file) {
  const auto [directory, shortcut] = shortcut_of(native_file);
  auto listed = directories_.find(directory);
  if (listed != directories_.end())
    listed->second.erase(shortcut);
}

void ShortcutNames::visit_file(const DirWalk &, const FindEntry &entry) {
  const std::string name = entry.name;
  if (name.size() > 4 && ascii_lower(name.substr(name.size() - 4)) == ".lnk")
    reading_->insert(ascii_lower(name));
}

ScriptResult try_run_script(const std::string &directory, const std::string &name, const std::string &extension,
                            ScriptRunner &runner) {
  const std::string path = directory + name + extension;
  if (!io_stream::exists("zelfile://" + path))
    return ScriptResult();
  return runner.run(Script(path));
}

void run_preremove_scripts(const PackageEntry &entry, Progress &progress, ScriptRunner &runner) {
  progress.set_action_text("Running preremove script...");
  progress.set_package_text(entry.name);
  Log(LogLevel::Plain) << "Running preremove script for  " << entry.name << end_log;
  try_run_script("/etc/preremove/", entry.name, ".sh", runner);
  try_run_script("/etc/preremove/", entry.name, ".bat", runner);
}

void remove_old_only_files(const std::string &package, const std::vector<std::string> &old_only,
                           const std::vector<std::string> &new_list, InstallRun &run, Progress &progress,
                           const InstalledFileIndex &index, ShortcutNames &shortcuts, FilePool &pool) {
  announce_uninstall(package, progress);
  std::unordered_set<std::string> listed;
  for (const std::string &name : new_list)
    listed.insert(file_system_key("/" + name));
  const auto listed_now = [&](const std::string &name) { return listed.count(file_system_key("/" + name)) != 0; };
  const RemovalPlan plan = planned_removal(old_only, package, index);
  // A shortcut or directory the new version has itself stays.
  submit_deletions(plan, false, true, run, shortcuts, listed_now, pool);
  pool.finish();
  delete_directories(plan.directories, [&](const std::string &directory) { return listed_now(directory + "/"); });
  ++run.uninstalled_package_count;
}

RemovalPlan start_uninstall(PackageEntry &entry, InstallRun &run, Progress &progress, const InstalledFileIndex &index,
                            ShortcutNames &shortcuts, FilePool &pool, bool replace_at_reboot) {
  announce_uninstall(entry.name, progress);
  if (!entry.installed_version)
    return RemovalPlan();
  RemovalPlan plan = planned_removal(listed_files(entry.installed_version), entry.name, index);
  submit_deletions(plan, static_cast<bool>(entry.desired_version), replace_at_reboot, run, shortcuts,
                   [](const std::string &) { return false; }, pool);
  return plan;
}

void finish_uninstall(PackageEntry &entry, const RemovalPlan &plan, InstallRun &run, InstalledFileIndex &index,
                      FilePool &pool) {
  pool.finish();
  if (entry.installed_version) {
    entry.installed_version->remove_file_list();
    delete_directories(plan.directories, [](const std::string &) { return false; });
    index.remove_package(entry.name);
  }
  ++run.uninstalled_package_count;
  // A package being replaced stays recorded at its old version until its new version is in place:
  // a run that ends in between leaves it to be replaced again, not forgotten with its files gone.
  if (!entry.desired_version)
    entry.installed_version = VersionHandle();
}
