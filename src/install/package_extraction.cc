#include "install/package_extraction.h"

#include <memory>
#include <vector>

#include "frame/cancellation.h"
#include "io/disk_use.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/progress.h"
#include "frame/user_interface.h"
#include "frame/win32_types.h"
#include "install/database_save.h"
#include "install/install_run.h"
#include "install/installed_file_index.h"
#include "install/member_names.h"
#include "install/member_placement.h"
#include "install/removal.h"
#include "install/script.h"
#include "install/upgrade_pass.h"
#include "io/archive_held_entry.h"
#include "io/archive_tar.h"
#include "io/file_pool.h"
#include "io/compress.h"
#include "io/filename.h"
#include "io/io_stream.h"
#include "packages/file_list.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/package_source.h"
#include "packages/package_version.h"
#include "io/mount.h"

namespace {

void install_progress(ExtractionContext &context, int64_t bytes) {
  const InstallRun &run = context.run;
  if (run.package_bytes > 0)
    context.progress.set_package_bar(bytes, run.package_bytes);
  if (run.total_bytes > 0)
    context.progress.set_total_bar(run.total_bytes_done + bytes, run.total_bytes);
}

void cannot_read(ExtractionContext &context, const std::string &path, const char *why) {
  note(msg::cannot_read, path.c_str(), why);
  ++context.run.error_count;
}

enum class Content { Empty, Damaged, NotTar };

// What decompressed content that is no tar archive holds: nothing or a zero block (an empty
// archive), or data that fails to decompress from its first read on (an archive cut short or
// damaged: bzip2 in particular yields nothing before a whole block has arrived).
Content content_of(io_stream &stream) {
  unsigned char head[archive_tar::kBlockSize];
  const int64_t count = stream.peek(head, sizeof head);
  if (count < 0 || stream.error() != 0)
    return Content::Damaged;
  for (int64_t i = 0; i < count; ++i)
    if (head[i])
      return Content::NotTar;
  return Content::Empty;
}

void announce_list_failure(const FileListWriter &list, const std::string &package) {
  const std::string url = file_list_url(package);
  if (list.status() == FileListWriter::CannotCompress)
    Log(LogLevel::Plain) << "Warning: gzip unable to write to lst file " << url
                         << " - uninstall of this package will leave orphaned files." << end_log;
  else if (list.status() == FileListWriter::CannotCreate)
    Log(LogLevel::Plain) << "Warning: Unable to create lst file " << url
                         << " - uninstall of this package will leave orphaned files." << end_log;
}

// What a member queued on the pool holds beside its data.
const size_t kMemberOverhead = 512;

void extraction_failed(ExtractionContext &context, const std::string &name, PackageExtraction &package) {
  package.error_in_package = true;
  ++context.run.error_count;
  const std::string text = "Unable to extract /" + name + " -- corrupt package?\r\n";
  if (unattended_mode() == 0)
    text_box("extraction error", text, "File extraction error", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
  else
    Log(LogLevel::Plain) << "Unable to extract " << package.prefix_path << name << end_log;
}

// Why the current member may not be extracted at relative (below the prefix path): a member that
// is not a directory would move a directory that must stay out of its way. Empty when it may.
std::string kept_directory(archive &tar, const std::string &relative, const PackageEntry &entry,
                           const PackageExtraction &package, const ExtractionContext &context) {
  if (tar.entry().type == ARCHIVE_FILE_DIRECTORY)
    return std::string();
  return kept_directory_reason((package.prefix_path + relative).substr(1), entry.name, context.index);
}

// A report that threw ends the package's extraction: the members still queued are not written,
// and what is running is waited for before the package's state goes.
class Drain {
public:
  explicit Drain(FilePool &pool) : pool_(pool) {}
  ~Drain() {
    pool_.cancel();
    for (;;) {
      try {
        pool_.finish();
        return;
      } catch (...) {
      }
    }
  }

private:
  FilePool &pool_;
};

// A member that is not written (failed: the name it fails under): its report alone keeps its
// place in the log. reason: why it is refused, if it is.
void refuse_member(const std::string &name, const std::string &failed, const std::string &reason,
                   PackageExtraction &package, ExtractionContext &context) {
  FilePool::Job job;
  job.report = [name, failed, reason, &package, &context](bool) {
    Log(LogLevel::Detail) << "Installing file " << package.prefix_url << package.prefix_path << name << end_log;
    if (!reason.empty())
      Log(LogLevel::Plain) << "Refusing to extract " << name << reason << end_log;
    extraction_failed(context, failed, package);
  };
  context.pool.submit(std::move(job));
}

// What a member that is not read into memory beforehand may hold at most: a larger one would cost
// its whole size beside the decoder's dictionary.
const uint64_t kLargestHeldMember = uint64_t(1) << 20;

int write_member(archive &source, const std::string &url, const std::string &path, const BesideWrite &how) {
  Log(LogLevel::Detail) << "Installing file " << url << path << source.entry().name << end_log;
  return archive::extract_current(source, url, path, how.suffix, how.link_suffix);
}

// Acts on what became of a member written from source, in the archive's order.
void report_member(archive &source, int result, const std::string &relative, bool upgrade,
                   PackageExtraction &package, ExtractionContext &context) {
  if (result == archive::kFailed) {
    extraction_failed(context, relative, package);
  } else if (result == archive::kTargetBusy && upgrade) {
    // No file holds a name written beside: its directory could not be made.
    extraction_failed(context, relative, package);
  } else if (result == archive::kTargetBusy) {
    extract_member_in_use(source, relative, package, context);
  }
}

// The member, read ahead into memory, is written on the pool (with how's suffixes when beside
// its target); what became of it is acted on in the archive's order. A large member is written
// here straight from the archive instead, once everything before it is written and reported.
void submit_member(archive &tar, const std::string &relative, const std::optional<BesideWrite> &beside,
                   PackageExtraction &package, ExtractionContext &context) {
  const BesideWrite how = beside ? *beside : BesideWrite();
  if (tar.entry().type == ARCHIVE_FILE_REGULAR && tar.entry().size > kLargestHeldMember) {
    context.pool.finish();
    const int result = write_member(tar, package.prefix_url, package.prefix_path, how);
    report_member(tar, result, relative, beside.has_value(), package, context);
    return;
  }
  std::shared_ptr<archive_held_entry> held = archive_held_entry::take(tar);
  auto result = std::make_shared<int>(archive::kFailed);
  FilePool::Job job;
  job.path = to_native_path(package.prefix_path + relative) + how.suffix;
  job.directory = held->entry().type == ARCHIVE_FILE_DIRECTORY;
  if (held->entry().type == ARCHIVE_FILE_HARDLINK)
    job.link_target = to_native_path(package.prefix_path + held->entry().link_target) + how.link_suffix;
  job.bytes = held->data_size() + relative.size() + kMemberOverhead;
  job.work = [held, result, how, url = package.prefix_url, path = package.prefix_path] {
    *result = write_member(*held, url, path, how);
    // A busy target is the report's to deal with before anything else touches the name.
    return *result != archive::kTargetBusy;
  };
  job.report = [held, result, relative, upgrade = beside.has_value(), &package, &context](bool ran) {
    if (ran)
      report_member(*held, *result, relative, upgrade, package, context);
  };
  context.pool.submit(std::move(job));
}

// listed: the names written to the list, in the form the list holds them. With a journal (an
// upgrade) every member is written beside its target. True when the archive turned out damaged.
bool extract_members(archive &tar, io_stream &file, PackageEntry &entry, FileListWriter *list,
                     std::vector<std::string> &listed, UpgradeJournal *journal, PackageExtraction &package,
                     ExtractionContext &context) {
  Drain drain(context.pool);
  archive_next next;
  while ((next = tar.next_entry()) == archive_next::entry) {
    const std::string name = tar.entry().name;
    // A confirmed Cancel stops between two members; the package cut off stays recorded as before.
    if (cancel_requested()) {
      package.error_in_package = true;
      context.pool.finish();
      return false;
    }
    context.progress.set_file_text(package.prefix_path + name);
    const std::optional<std::string> relative = root_relative_name(name);
    std::string kept;
    if (!relative) {
      refuse_member(name, name, ": the name leads outside the install root", package, context);
    } else if (!(kept = kept_directory(tar, *relative, entry, package, context)).empty()) {
      refuse_member(name, name, " in place of the directory " + package.prefix_path + *relative + ": " + kept,
                    package, context);
    } else {
      // The root itself ("./") is no entry of any list.
      if (list && !relative->empty()) {
        list->add(*relative);
        listed.push_back(*relative);
      }
      if (is_postinstall_script(*relative))
        entry.desired_version->add_script(package.prefix_path + *relative);
      if (!journal)
        submit_member(tar, *relative, std::nullopt, package, context);
      else if (const std::optional<BesideWrite> how = announce_member_beside(tar, *relative, *journal))
        submit_member(tar, *relative, how, package, context);
      else
        refuse_member(name, *relative, "", package, context);
    }
    context.pool.report_finished();
    install_progress(context, file.tell());
    ++context.run.installed_file_count;
  }
  context.pool.finish();
  return next == archive_next::damaged;
}

// An upgrade records its new version as soon as it is whole.
void record_new_version(PackageEntry &entry, const VersionHandle &version) {
  entry.set_installed_version(version);
  save_installed_database(PackageDatabase::instance());
}

} // namespace

void complete_upgrade(PackageEntry &entry, const VersionHandle &version, UpgradeRecord &record,
                      ExtractionContext &context, bool drop_old_list) {
  const std::string &name = entry.name;
  const std::string prefix_url = "zelfile://", prefix_path = "/";
  PackageExtraction package{prefix_url, prefix_path};
  if (!record.removing) {
    rename_written_members(record.written, context.pool,
                           [&](const std::string &relative) { rename_member_in_use(relative, package, context); });
    const std::vector<std::string> old_only =
        old_only_names(read_file_list(file_list_url(name)), new_file_list(name, record.written));
    if (!start_removing(name, record, old_only))
      Log(LogLevel::Plain) << "Warning: unable to write " << upgrade_journal_url(name)
                           << ": a run ended now would leave files only the old version had" << end_log;
    record.old_only = old_only;
  }
  // The old list names the wrong files once the new one could not be written.
  if (drop_old_list)
    io_stream::remove(file_list_url(name));
  else
    replace_file_list(name);
  const std::vector<std::string> new_list = read_file_list(file_list_url(name));
  // Every member in place (or waiting for the reboot): the new version is whole, and recorded
  // before anything of the old one goes. A member that could not be placed keeps the package
  // recorded as it was, so that the next run upgrades it again.
  if (!package.error_in_package)
    record_new_version(entry, version);
  remove_old_only_files(name, record.old_only, new_list, context.run, context.progress, context.index,
                        context.shortcuts, context.pool);
  context.index.remove_package(name);
  context.index.add_package(name, new_list);
  io_stream::remove(upgrade_journal_url(name));
}

void install_one_package(PackageEntry &entry, const VersionHandle &version, const packagesource &file,
                         const std::string &prefix_url, const std::string &prefix_path, ExtractionContext &context) {
  if (!file.canonical_name())
    return;
  Progress &progress = context.progress;
  progress.set_action_text("Installing");
  progress.set_package_text(file.base_name().data() ? std::string(file.base_name()) : "(unknown)");
  const std::string cached = file.cached_path() ? file.cached_path() : "";
  std::unique_ptr<io_stream> stream;
  if (!cached.empty() && io_stream::exists(cached))
    stream = io_stream::open(cached, "rb", 0);
  if (!stream) {
    cannot_read(context, cached, "No such file");
    return;
  }
  io_stream &raw = *stream;
  const int64_t raw_size = static_cast<int64_t>(raw.get_size());

  std::unique_ptr<compress> decompressed = compress::decompress(stream);
  std::unique_ptr<archive_tar> tar;
  if (decompressed) {
    std::unique_ptr<io_stream> content(decompressed.release());
    tar = archive_tar::open_archive(content);
    if (!tar) {
      const Content what = content_of(*content);
      if (what == Content::Empty) {
        if (version->type() == package_binary)
          entry.set_installed_version(version);
        Log(LogLevel::Plain) << "Installed " << cached << ": the archive is empty" << end_log;
      } else {
        cannot_read(context, cached, what == Content::Damaged ? "Damaged or truncated archive" :
                                                                "Invalid or unsupported tar format");
      }
      return;
    }
  } else {
    tar = archive_tar::open_archive(stream);
    if (!tar) {
      cannot_read(context, cached, "Unrecognisable file format");
      return;
    }
  }

  // Replacing an installed version: the old one stays whole until the new one is written.
  std::unique_ptr<UpgradeJournal> journal;
  if (version->type() == package_binary && entry.installed_version) {
    journal.reset(new UpgradeJournal(entry.name, version->canonical_version()));
    if (!journal->ok()) {
      Log(LogLevel::Plain) << "Unable to write " << upgrade_journal_url(entry.name) << ": " << entry.name
                           << " stays at its installed version" << end_log;
      ++context.run.error_count;
      journal.reset();
      undo_upgrade(entry.name, {});
      return;
    }
  }
  std::unique_ptr<FileListWriter> list;
  if (version->type() == package_binary) {
    list.reset(new FileListWriter(entry.name, journal ? kBesideSuffix : ""));
    if (list->status() != FileListWriter::Writing) {
      announce_list_failure(*list, entry.name);
      list.reset();
    }
  }
  context.run.package_bytes = file.size > 0 ? file.size : raw_size;
  Log(LogLevel::Plain) << "Extracting from " << cached << end_log;
  PackageExtraction package{prefix_url, prefix_path};
  std::vector<std::string> listed;
  const bool damaged = extract_members(*tar, raw, entry, list.get(), listed, journal.get(), package, context);
  // An archive that fails between two members would otherwise pass for a shorter one.
  if (damaged && !package.error_in_package) {
    cannot_read(context, cached, "Damaged or truncated archive");
    package.error_in_package = true;
  }
  const bool list_written = static_cast<bool>(list);
  const bool upgrade = static_cast<bool>(journal);
  list.reset();
  tar.reset();
  if (upgrade && package.error_in_package) {
    const std::vector<std::string> written = journal->record().written;
    journal.reset();
    undo_upgrade(entry.name, written);
    Log(LogLevel::Plain) << entry.name << " stays at " << entry.installed_version->canonical_version()
                         << ": its new version could not be written whole" << end_log;
  } else if (upgrade) {
    if (!journal->start_renaming())
      Log(LogLevel::Plain) << "Warning: unable to write " << upgrade_journal_url(entry.name)
                           << ": a run ended now could not finish the upgrade" << end_log;
    UpgradeRecord record = journal->record();
    journal.reset();
    complete_upgrade(entry, version, record, context, !list_written);
  } else if (list_written) {
    context.index.remove_package(entry.name);
    context.index.add_package(entry.name, listed);
  }

  context.run.total_bytes_done += context.run.package_bytes;
  install_progress(context, 0);
  progress.set_disk_bar(disk_use_percent(get_root_dir()), 100);
  // An upgrade records its new version itself, the moment it is whole.
  if (version->type() == package_binary && !upgrade && !package.error_in_package)
    entry.set_installed_version(version);
}
