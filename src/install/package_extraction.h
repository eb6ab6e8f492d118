// Extracting one package archive under the root: the decompressor and tar reader, the file list,
// the post-install scripts it carries, its members' progress, and members whose target is in use.
#pragma once

#include <string>

#include "packages/version_handle.h"

class archive;
class FilePool;
class InstalledFileIndex;
class packagesource;
class PackageEntry;
class Progress;
class ShortcutNames;
struct CommandWait;
struct InstallRun;
struct UpgradeRecord;

// What the extraction of one package works with.
struct ExtractionContext {
  Progress &progress;
  InstallRun &run;
  // What the installed packages list; each extracted binary version's list replaces its package's.
  InstalledFileIndex &index;
  // For the files an upgrade's new version no longer has.
  ShortcutNames &shortcuts;
  // Writes, renames and removes the members while the archive is read on.
  FilePool &pool;
  // Bounds the programs that stop the processes holding a member.
  const CommandWait &command_wait;
  // The architecture installed, whose registry view a replacement at reboot is recorded in.
  bool is_64bit;
  // A member in use is replaced at the next reboot; otherwise it is left as it is.
  bool replace_at_reboot;
};

// Extracts version's package file under prefix_path ("/" for binary packages, "/usr/src/" for
// source packages) of prefix_url ("zelfile://"). A binary version gets a file list and, when every
// member was extracted (or scheduled for replacement at reboot), becomes the entry's installed
// version. A binary version replacing an installed one is an upgrade (install/upgrade_pass.h): its
// members are written beside the old files, which stay whole until every member is written; a
// failure then leaves the old version as it was. A member that is not a directory is refused where a directory the installation or
// another package keeps stands (install/member_placement.h). Failures are counted in the run;
// only what the helpers throw escapes.
void install_one_package(PackageEntry &entry, const VersionHandle &version, const packagesource &file,
                         const std::string &prefix_url, const std::string &prefix_path, ExtractionContext &context);

// How the members of one package fare.
struct PackageExtraction {
  const std::string &prefix_url;
  const std::string &prefix_path;
  bool error_in_package = false;
  // The user chose Continue for an in-use file of this package: later ones are not asked about.
  bool ignore_in_use = false;
};

// The current member's target could not be written (relative: its root-relative name): tells a
// directory or a missing parent (an error) from a file in use, which is retried with the
// processes holding it stopped, and at last replaced at the next reboot.
void extract_member_in_use(archive &tar, const std::string &relative, PackageExtraction &package,
                           ExtractionContext &context);

// Finishes an upgrade of entry to version whose every member is written (the journal says
// "renaming", or "removing" when only that is left): renames the members over the old files,
// records the new version and removes what only the old one listed, then the journal.
// drop_old_list: the new version's list could not be written, so the old one goes.
void complete_upgrade(PackageEntry &entry, const VersionHandle &version, UpgradeRecord &record,
                      ExtractionContext &context, bool drop_old_list);

// A member written beside its target could not be renamed over it: a directory is in the way (an
// error), or the target is in use, which is retried with the processes holding it stopped and at
// last replaced at the next reboot from its ".new" name.
void rename_member_in_use(const std::string &relative, PackageExtraction &package, ExtractionContext &context);

// Extracts the member again beside its target as ".new" and schedules the swap for the next
// reboot. True when even the ".new" file could not be written.
bool replace_on_reboot(archive &tar, const std::string &relative, PackageExtraction &package, ExtractionContext &context);
