/*
 * Moves an upgrade through its file steps, with progress kept in the journal and in which beside
 * names exist, so that a later run can tell what is done. Each member is announced, then written;
 * once all are written they are renamed, and the new list takes the old one's name last. Undoing
 * only restores the old version while no rename has happened.
 */
#include "install/upgrade_pass.h"

#include <memory>
#include <unordered_set>

#include "install/member_names.h"
#include "io/archive.h"
#include "io/file_pool.h"
#include "io/io_stream.h"
#include "io/mount.h"
#include "packages/file_list.h"

namespace {

std::string target_url(const std::string &relative) { return "zelfile:///" + relative; }

} // namespace

std::string beside_list_url(const std::string &package) { return file_list_url(package) + kBesideSuffix; }

std::optional<BesideWrite> announce_member_beside(archive &tar, const std::string &relative, UpgradeJournal &journal) {
  if (tar.entry().type == ARCHIVE_FILE_DIRECTORY)
    return BesideWrite();
  // Directories returned above stay out of the journal, so the rename pass never sees them.
  if (!journal.add_written(relative))
    return std::nullopt;
  BesideWrite how{kBesideSuffix, ""};
  if (tar.entry().type == ARCHIVE_FILE_HARDLINK) {
    // The target is brought to the same root-relative form that the journal holds. If bin/a was
    // written in this pass, a link bin/b is made to bin/a's beside name; linked to bin/a it would
    // share the old version's data.
    const std::optional<std::string> target = root_relative_name(tar.entry().link_target);
    if (target && journal.wrote(*target))
      how.link_suffix = kBesideSuffix;
  }
  return how;
}

int write_member_beside(archive &member, const BesideWrite &how) {
  return archive::extract_current(member, "zelfile://", "/", how.suffix, how.link_suffix);
}

void rename_written_members(const std::vector<std::string> &written, FilePool &pool,
                            const std::function<void(const std::string &relative)> &busy) {
  for (const std::string &relative : written) {
    // Shared by the two closures, which outlive this loop step.
    auto placed = std::make_shared<bool>(false);
    FilePool::Job job;
    job.path = target_url(relative);
    job.work = [placed, target = job.path] {
      const std::string beside = target + kBesideSuffix;
      *placed = io_stream::move(beside, target) == 0 || !io_stream::exists(beside);
      // One not renamed is the report's to hand on before anything else touches the name.
      return *placed;
    };
    job.report = [placed, relative, &busy](bool ran) {
      if (!ran || !*placed)
        busy(relative);
    };
    pool.submit(std::move(job));
  }
  // The reports hold busy by reference, so none may run after this function returns.
  pool.finish();
}

void undo_upgrade(const std::string &package, const std::vector<std::string> &written) {
  for (const std::string &relative : written)
    io_stream::remove(target_url(relative) + kBesideSuffix);
  io_stream::remove(beside_list_url(package));
  // The journal goes last: an undo cut short still has the names left to delete.
  io_stream::remove(upgrade_journal_url(package));
}

std::vector<std::string> old_only_names(const std::vector<std::string> &old_list,
                                        const std::vector<std::string> &new_list) {
  std::unordered_set<std::string> kept;
  // Both sides get the same leading slash before the key is made, so only the names decide. Old
  // {a, b, c} against new {c, a} gives {b}.
  for (const std::string &name : new_list)
    kept.insert(file_system_key("/" + name));
  std::vector<std::string> old_only;
  for (const std::string &name : old_list)
    if (!kept.count(file_system_key("/" + name)))
      old_only.push_back(name);
  return old_only;
}

std::vector<std::string> new_file_list(const std::string &package, const std::vector<std::string> &written) {
  // After replace_file_list this falls back to written, so the list is read before that call.
  if (!io_stream::exists(beside_list_url(package)))
    return written;
  return read_file_list(beside_list_url(package));
}

void replace_file_list(const std::string &package) {
  if (io_stream::exists(beside_list_url(package)))
    io_stream::move(beside_list_url(package), file_list_url(package));
}
