#include "install/install_engine.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "frame/cancellation.h"
#include "frame/exception.h"
#include "io/disk_use.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/progress.h"
#include "frame/user_interface.h"
#include "frame/win32_types.h"
#include "install/database_save.h"
#include "install/install_run.h"
#include "install/installed_file_index.h"
#include "install/package_check.h"
#include "install/package_extraction.h"
#include "install/removal.h"
#include "install/script_runner.h"
#include "install/standard_dirs.h"
#include "install/system_directories.h"
#include "install/upgrade_pass.h"
#include "io/dirwalk.h"
#include "io/file_pool.h"
#include "io/file_pool_threads.h"
#include "io/filename.h"
#include "io/io_stream.h"
#include "io/long_path.h"
#include "io/mount.h"
#include "io/native_file.h"
#include "packages/installed_db.h"
#include "packages/installed_db_lines.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/package_source.h"
#include "packages/package_version.h"

namespace {

struct Queues {
  std::vector<PackageEntry *> install;
  std::vector<PackageEntry *> source_install;
  std::vector<PackageEntry *> uninstall;
};

void make_standard_directories() {
  io_stream::mkpath_p(PATH_TO_DIR, "file://" + get_root_dir(), 0755);
  for (const StandardDir &dir : kStandardDirs) {
    const std::string native = to_native_path(dir.path);
    if (!native.empty())
      io_stream::mkpath_p(PATH_TO_DIR, "file://" + native, dir.mode);
  }
  io_stream::open("zelfile:///var/run/utmp", "wb", 0666);
}

// The names of the files in /etc/setup, read once: the file lists and the upgrade journals.
class SetupFileNames : public FindVisitor {
public:
  void visit_file(const DirWalk &, const FindEntry &entry) override { names.push_back(entry.name); }
  std::vector<std::string> names;
};

// A file list left by a package the database does not name: a run that ended during extraction,
// or a database written by hand. Its files stay on the disk untracked.
void warn_of_stray_file_lists(PackageDatabase &db, const std::vector<std::string> &setup_files) {
  for (const std::string &name : setup_files) {
    const std::optional<size_t> suffix = ends_with_nocase(name, ".lst.gz");
    if (!suffix || *suffix == 0)
      continue;
    const std::string package = name.substr(0, *suffix);
    auto found = db.packages.find(package);
    if (found == db.packages.end() || !found->second->installed_version)
      Log(LogLevel::Plain) << "Warning: /etc/setup/" << name << " belongs to no package the installed database "
                           << "names; the files it lists are not tracked" << end_log;
  }
}

// An upgrade left unfinished (by an earlier run, or by a failure that escaped it): while its new
// version was still being written, what it wrote beside the old files goes and the old version
// stays; once the renames had begun, they are finished and the new version recorded.
void resume_upgrade(PackageDatabase &db, const std::string &package, ExtractionContext &context) {
  std::optional<UpgradeRecord> record = read_upgrade_journal(package);
  if (!record)
    return;
  auto found = db.packages.find(package);
  if (!record->renaming || record->version.empty() || found == db.packages.end() ||
      !found->second->installed_version) {
    Log(LogLevel::Plain) << "Removing what an unfinished upgrade of " << package << " wrote beside its files"
                         << end_log;
    undo_upgrade(package, record->written);
    return;
  }
  Log(LogLevel::Plain) << "Finishing the upgrade of " << package << " to " << record->version
                       << ", left unfinished" << end_log;
  PackageEntry &entry = *found->second;
  const VersionHandle version =
      recorded_version(entry, record->version, installed_record_file_name(entry.name, record->version));
  complete_upgrade(entry, version, *record, context, false);
}

void resume_upgrades(PackageDatabase &db, const std::vector<std::string> &setup_files, ExtractionContext &context) {
  for (const std::string &name : setup_files)
    if (const std::optional<std::string> package = journal_package(name))
      resume_upgrade(db, *package, context);
}

int64_t package_file_size(const packagesource &file) {
  if (file.size > 0)
    return file.size;
  return file.cached_path() ? static_cast<int64_t>(size_of_url(file.cached_path())) : 0;
}

// The digest check of a version about to be installed; false when the user chose to skip it (which
// unpicks it and counts an error).
bool checked(const VersionHandle &version, Progress &progress, InstallRun &run) {
  try {
    verify_source_md5(first_package_file(version), progress);
  } catch (const Exception &e) {
    if (yesno(msg::skip_package, e.what()) == IDYES) {
      PackageEntry::set_picked(version, false, nullptr);
      Log(LogLevel::Plain) << "Skipping " << version->name() << " " << version->canonical_version() << ": " << e.what()
                           << end_log;
      ++run.error_count;
      return false;
    }
  }
  return true;
}

Queues queue_packages(PackageDatabase &db, Progress &progress, InstallRun &run) {
  int64_t sum = 0;
  for (auto &slot : db.packages) {
    const PackageEntry *entry = slot.second.get();
    if (entry->desired_version && entry->desired_version->picked)
      sum += package_file_size(first_package_file(entry->desired_version));
    VersionHandle source = entry->desired_version->source_package();
    if (source && source->picked)
      sum += package_file_size(first_package_file(source));
  }
  Queues queues;
  int64_t counted = 0;
  for (auto &slot : db.packages) {
    PackageEntry *entry = slot.second.get();
    const VersionHandle desired = entry->desired_version;
    // An upgrade whose new archive was skipped keeps the old version in place.
    bool skipped = false;
    if (desired && desired->picked) {
      skipped = !checked(desired, progress, run);
      if (!skipped) {
        const int64_t size = package_file_size(first_package_file(desired));
        counted += size;
        run.total_bytes += size;
        queues.install.push_back(entry);
      }
    }
    VersionHandle source = desired->source_package();
    if (source && source->picked && checked(source, progress, run)) {
      const int64_t size = package_file_size(first_package_file(source));
      counted += size;
      run.total_bytes += size;
      queues.source_install.push_back(entry);
    }
    const VersionHandle installed = entry->installed_version;
    if (installed && !skipped && (desired != installed || installed->picked))
      queues.uninstall.push_back(entry);
    if (sum > 0)
      progress.set_total_bar(counted, sum);
  }
  return queues;
}

// Between packages (and between the members of one, which then stays recorded as before) a
// cancelled run stops, with everything done so far recorded.
bool stopped(InstallRun &run) {
  if (!cancel_requested())
    return false;
  Log(LogLevel::Plain) << "Install stopped at the user's request" << end_log;
  ++run.error_count;
  return true;
}

// Saves the database while the pool deletes what was just handed to it. A save that fails ends the
// run: what is still queued is dropped, and what was deleted already is reported first.
void save_beside_pool(PackageDatabase &db, FilePool &pool) {
  try {
    save_installed_database(db);
  } catch (const DatabaseUnwritable &) {
    pool.cancel();
    pool.finish();
    throw;
  }
}

bool queued(const std::vector<PackageEntry *> &queue, const PackageEntry *entry) {
  return std::find(queue.begin(), queue.end(), entry) != queue.end();
}

void remove_and_install(PackageDatabase &db, const Queues &queues, ExtractionContext &context, ScriptRunner &scripts) {
  Progress &progress = context.progress;
  InstallRun &run = context.run;
  for (PackageEntry *entry : queues.uninstall)
    run_preremove_scripts(*entry, progress, scripts);
  // A package removed for good is recorded as gone while the pool deletes the next one's files.
  bool removal_unsaved = false;
  bool halted = false;
  for (PackageEntry *entry : queues.uninstall) {
    // A package being replaced loses its old files only once its new version is in place.
    if (queued(queues.install, entry))
      continue;
    if ((halted = stopped(run)))
      break;
    const RemovalPlan plan = start_uninstall(*entry, run, progress, context.index, context.shortcuts, context.pool,
                                             context.replace_at_reboot);
    if (removal_unsaved)
      save_beside_pool(db, context.pool);
    finish_uninstall(*entry, plan, run, context.index, context.pool);
    removal_unsaved = !entry->installed_version;
  }
  if (removal_unsaved)
    save_installed_database(db);
  if (halted)
    return;
  for (PackageEntry *entry : queues.install) {
    if (stopped(run))
      return;
    try {
      install_one_package(*entry, entry->desired_version, first_package_file(entry->desired_version), "zelfile://",
                          "/", context);
    } catch (const std::exception &e) {
      ++run.error_count;
      // An upgrade the failure cut off is undone (or finished) now, not left for the next run.
      resume_upgrade(db, entry->name, context);
      if (yesno(msg::installation_error, e.what()) != IDYES) {
        save_installed_database(db);
        Log(LogLevel::Plain) << "User cancelled setup after install error" << end_log;
        run.ended = true;
        return;
      }
    }
    save_installed_database(db);
  }
  for (PackageEntry *entry : queues.source_install) {
    if (stopped(run))
      return;
    VersionHandle source = entry->desired_version->source_package();
    install_one_package(*entry, source, first_package_file(source), "zelfile://", "/usr/src/", context);
  }
  // The last package may have been cut off.
  stopped(run);
}

// An old copy of the environment's library in the system directory breaks the new one.
void check_old_library() {
  const std::string directory = system_directory();
  if (directory.empty())
    return;
  const std::string path = directory + "\\zelvan1.dll";
  if (native_get_attributes(long_path(path)) == kNoAttributes)
    return;
  if (unattended_mode() != 0) {
    Log(LogLevel::Plain) << "An old version of zelvan1.dll was found here: " << path
                         << "; left in place in an unattended run, delete it by hand" << end_log;
    return;
  }
  const std::string question = "An old version of zelvan1.dll was found here:\r\n" + path + "\r\nDelete?";
  if (text_box("old library", question, "What's that doing there?", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) !=
      IDYES)
    return;
  if (!native_delete(long_path(path), false))
    text_box("old library",
             "Couldn't delete file " + path +
                 ".\r\nIs the DLL in use by another application?\r\nYou should delete the old version of "
                 "zelvan1.dll\r\nat your earliest convenience.",
             "Couldn't delete file", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

void install_all(Progress &progress, ScriptRunner &scripts, const InstallSettings &settings, bool is_64bit,
                 InstallRun &run) {
  make_standard_directories();
  progress.set_package_text("");
  progress.set_file_text("");
  progress.set_disk_bar(disk_use_percent(get_root_dir()), 100);
  if (!store_root(settings.install_for, is_64bit)) {
    run.ended = true;
    return;
  }
  scripts.prepare();

  PackageDatabase &db = PackageDatabase::instance();
  progress.set_action_text("Calculating...");
  SetupFileNames setup_files;
  DirWalk(to_native_path("/etc/setup")).walk(setup_files, 0);
  // Removal keeps the files another package lists, extraction the directories holding them.
  InstalledFileIndex index;
  index.add_installed_packages(db);
  ShortcutNames shortcuts;
  FilePool pool(settings.file_threads);
  ExtractionContext context{progress, run, index, shortcuts, pool, settings.command_wait, is_64bit,
                            settings.replace_at_reboot};
  resume_upgrades(db, setup_files.names, context);
  warn_of_stray_file_lists(db, setup_files.names);
  const Queues queues = queue_packages(db, progress, run);
  remove_and_install(db, queues, context, scripts);
  if (run.ended)
    return;

  if (run.reboot_scheduled)
    note(msg::reboot_required);
  save_installed_database(db);
  if (run.error_count == 0)
    check_old_library();
  // What was done is now the installed state: going back to the chooser queues nothing again.
  db.keep_installed_versions();
}

} // namespace

InstallRun run_install(Progress &progress, ScriptRunner &scripts, const InstallSettings &settings, bool is_64bit) {
  InstallRun run;
  try {
    install_all(progress, scripts, settings, is_64bit, run);
  } catch (const DatabaseUnwritable &) {
    run.ended = true;
  }
  return run;
}
