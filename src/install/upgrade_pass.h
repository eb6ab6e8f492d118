// Replacing an installed package so that it is never half-gone: every member of the new version is
// first written beside its target (target + kBesideSuffix) while the old version stays whole, then
// all are renamed over their targets in one quick pass, and only then do the files that only the
// old version had go. The journal (install/upgrade_journal.h) names each step before it is taken.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "install/upgrade_journal.h"

class archive;
class FilePool;

// file_list_url(package) + kBesideSuffix: the new version's list until the renames are done.
std::string beside_list_url(const std::string &package);

// How a member is written beside its target: with kBesideSuffix, except a directory, which is
// made in its place (an old version loses nothing by a new directory); a hard link to a member
// written beside in this pass links to that member's beside name.
struct BesideWrite {
  std::string suffix;
  std::string link_suffix;
};

// Announces tar's current member, relative (its root-relative name) below the root, in the
// journal before it is written beside its target. nullopt when the journal could not take it: the
// member is then not written.
std::optional<BesideWrite> announce_member_beside(archive &tar, const std::string &relative, UpgradeJournal &journal);

// Writes an announced member (the archive's current one) beside its target; the result is
// archive::extract_current's.
int write_member_beside(archive &member, const BesideWrite &how);

// Renames the written members over their targets on pool. A member whose beside name is gone was
// renamed by an earlier run; one that cannot be renamed is handed to busy, in the members' order,
// which places it some other way or counts why not.
void rename_written_members(const std::vector<std::string> &written, FilePool &pool,
                            const std::function<void(const std::string &relative)> &busy);

// Deletes what the writing wrote beside (members and the new list) and the journal: the old
// version stays as it was.
void undo_upgrade(const std::string &package, const std::vector<std::string> &written);

// The entries of old_list that new_list does not name, in old_list's order, as the file system
// compares names (io/mount.h, file_system_key).
std::vector<std::string> old_only_names(const std::vector<std::string> &old_list,
                                        const std::vector<std::string> &new_list);

// The new version's list as the journal leaves it: the list written beside when there is one, else
// the members written (when the list could not be created).
std::vector<std::string> new_file_list(const std::string &package, const std::vector<std::string> &written);

// The new list written beside takes the old one's name; nothing when it already has.
void replace_file_list(const std::string &package);
