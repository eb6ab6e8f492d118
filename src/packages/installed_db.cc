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
      slot->fill_details().installed_file_name = record.file_name;
    }
    entry = slot.get();
  }
  VersionHandle version(new zelpackage(record.name, record.file_name, parsed.version, 1, package_binary));
  entry->add_version(version);
  entry->set_installed_version(version);
  entry->desired_version = entry->installed_version;
}

int error_number() { return errno ? errno : 1; }

// The whole of what url holds; false when it cannot be read.
bool read_whole_file(const std::string &url, std::string &content) {
  std::unique_ptr<io_stream> file = io_stream::open(url, "rb", 0);
  if (!file)
    return false;
  content.clear();
  char buffer[16384];
  int64_t got;
  while ((got = file->read(buffer, sizeof buffer)) > 0)
    content.append(buffer, static_cast<size_t>(got));
  return got == 0 && file->error() == 0;
}

// Writes content as the whole of url, forces it onto the disk and reads it back once closed: a
// file stream may report buffered data written that the system refuses only at close (a full
// disk). 0 when the file holds exactly content, else a system error number (1 when the system
// gave none).
int write_whole_file(const std::string &url, const std::string &content) {
  errno = 0;
  std::unique_ptr<io_stream> file = io_stream::open(url, "wb", 0644);
  if (!file)
    return error_number();
  bool written = file->write(content.data(), content.size()) == static_cast<int64_t>(content.size()) &&
                 file->error() == 0;
  int failed = written ? 0 : (file->error() ? file->error() : error_number());
  if (!failed)
    failed = file->sync();
  file.reset();
  if (failed)
    return failed;
  std::string stored;
  if (!read_whole_file(url, stored) || stored != content)
    return error_number();
  return 0;
}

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
  std::string content = std::string(kInstalledDbHeader) + "\n";
  for (const auto &named : db.packages) {
    const PackageEntry &entry = *named.second;
    if (entry.installed_version)
      content += installed_record_line(entry.name, entry.installed_version->canonical_version());
  }
  if (int failed = write_whole_file(kNewInstalledDbUrl, content))
    return failed;
  // The old database stays in place until the new one is known to be complete; the rename
  // replaces it in one step, so there is no moment without either.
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
