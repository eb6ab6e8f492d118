#include "packages/installed_db.h"

#include <cerrno>
#include <memory>

#include "io/filename.h"
#include "io/io_stream.h"
#include "packages/installed_db_lines.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/zelpackage.h"

namespace {

const char *const kInstalledDbUrl = "zelfile:///etc/setup/installed.db";
const char *const kNewInstalledDbUrl = "zelfile:///etc/setup/installed.db.new";
// Longer lines come back in pieces, each read as a line of its own.
const size_t kLineCapacity = 1000;

void add_installed_record(PackageDatabase &db, const std::string &line) {
  InstalledRecord record;
  PackageFileName parsed;
  if (!split_installed_record(line, record) || !parse_package_file_name(record.file_name, parsed))
    return;
  PackageEntry *entry = db.find_binary(PackageRequirement(record.name));
  if (!entry) {
    std::unique_ptr<PackageEntry> &slot = db.packages[record.name];
    if (!slot) {
      slot.reset(new PackageEntry(record.name));
      slot->installed_file_name = record.file_name;
    }
    entry = slot.get();
  }
  VersionHandle version(new zelpackage(record.name, record.file_name, parsed.version, 1, package_binary));
  entry->add_version(version);
  entry->set_installed_version(version);
  entry->desired_version = entry->installed_version;
}

int error_number() { return errno ? errno : 1; }

} // namespace

void load_installed_database(PackageDatabase &db) {
  db.loaded = true;
  std::unique_ptr<io_stream> file = io_stream::open(kInstalledDbUrl, "rt", 0);
  if (!file)
    return;
  char line[kLineCapacity];
  if (!file->gets(line, sizeof line))
    return;
  int format = installed_db_format(line);
  // Read again from the start: in format 1 the first line is already a record.
  file = io_stream::open(kInstalledDbUrl, "rt", 0);
  if (!file)
    return;
  if (format == 2 && !file->gets(line, sizeof line))
    return;
  while (file->gets(line, sizeof line))
    add_installed_record(db, line);
}

int write_installed_database(PackageDatabase &db) {
  io_stream::mkpath_p(PATH_TO_FILE, kNewInstalledDbUrl, 0755);
  errno = 0;
  std::unique_ptr<io_stream> file = io_stream::open(kNewInstalledDbUrl, "wb", 0644);
  if (!file)
    return error_number();
  std::string content = std::string(kInstalledDbHeader) + "\n";
  for (const auto &named : db.packages) {
    const PackageEntry &entry = *named.second;
    if (entry.installed_version)
      content += installed_record_line(entry.name, entry.installed_version->canonical_version());
  }
  errno = 0;
  bool written = file->write(content.data(), content.size()) == static_cast<int64_t>(content.size()) &&
                 file->error() == 0;
  int write_error = written ? 0 : (file->error() ? file->error() : error_number());
  file.reset();
  // A short write leaves the old database in place; the partial one stays in installed.db.new.
  if (!written)
    return write_error;
  errno = 0;
  if (io_stream::move(kNewInstalledDbUrl, kInstalledDbUrl) != 0)
    return error_number();
  return 0;
}

bool installed_and_kept(PackageDatabase &db, const PackageRequirement &requirement) {
  return installed_and_kept_entry(db, requirement) != nullptr;
}

PackageEntry *installed_and_kept_entry(PackageDatabase &db, const PackageRequirement &requirement) {
  PackageEntry *entry = db.find_binary(requirement);
  return entry && kept_in_satisfying_version(*entry, requirement) ? entry : nullptr;
}

bool kept_in_satisfying_version(const PackageEntry &entry, const PackageRequirement &requirement) {
  return entry.installed_version && requirement_satisfied_by(requirement, entry.installed_version) &&
         entry.desired_version == entry.installed_version;
}
