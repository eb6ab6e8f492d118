#include "packages/installed_db.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "io/io_stream.h"
#include "packages/installed_db_lines.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/zelpackage.h"

namespace {

const char *const kInstalledDbUrl = "zelfile:///etc/setup/installed.db";
const char *const kNewInstalledDbUrl = "zelfile:///etc/setup/installed.db.new";

struct ReadRecord {
  InstalledRecord record;
  std::string version;
};

void add_installed_record(PackageDatabase &db, const ReadRecord &read) {
  const InstalledRecord &record = read.record;
  PackageEntry *entry = db.find_binary(PackageRequirement(record.name));
  if (!entry) {
    std::unique_ptr<PackageEntry> &slot = db.packages[record.name];
    if (!slot) {
      slot.reset(new PackageEntry(record.name));
      slot->fill_details().installed_file_name = record.file_name;
    }
    entry = slot.get();
  }
  entry->set_installed_version(recorded_version(*entry, read.version, record.file_name));
  entry->desired_version = entry->installed_version;
}

// Every record of the database's text; the first line that is no record (a line cut off before
// its end counts) when there is one.
std::optional<DamagedLine> read_records(const std::string &content, std::vector<ReadRecord> &records) {
  size_t number = 0;
  for (size_t at = 0; at < content.size();) {
    const size_t end = content.find('\n', at);
    ++number;
    if (end == std::string::npos)
      return DamagedLine{number, content.substr(at)};
    const std::string line = content.substr(at, end - at);
    at = end + 1;
    // In format 2 the first line is the header; in format 1 it is already a record.
    if (number == 1 && installed_db_format(line) == 2)
      continue;
    ReadRecord read;
    std::optional<std::string> version;
    if (!split_installed_record(line, read.record) || !(version = installed_record_version(read.record)))
      return DamagedLine{number, line};
    read.version = *version;
    records.push_back(read);
  }
  return std::nullopt;
}

int error_number() { return errno ? errno : 1; }

// The whole of what file holds; false when reading it fails.
bool read_all(io_stream &file, std::string &content) {
  content.clear();
  char buffer[16384];
  int64_t got;
  while ((got = file.read(buffer, sizeof buffer)) > 0)
    content.append(buffer, static_cast<size_t>(got));
  return got == 0 && file.error() == 0;
}

// The whole of what url holds; false when it cannot be read.
bool read_whole_file(const std::string &url, std::string &content) {
  std::unique_ptr<io_stream> file = io_stream::open(url, "rb", 0);
  return file && read_all(*file, content);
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

VersionHandle recorded_version(PackageEntry &entry, const std::string &canonical_version,
                               const std::string &file_name) {
  VersionHandle version(new zelpackage(entry.name, file_name, canonical_version, 1, package_binary));
  entry.add_version(version);
  return *entry.version_set.find(version);
}

void load_installed_database(PackageDatabase &db) {
  db.loaded = true;
  std::unique_ptr<io_stream> file = io_stream::open(kInstalledDbUrl, "rb", 0);
  if (!file)
    return;
  std::string content;
  const bool whole = read_all(*file, content);
  file.reset();
  std::vector<ReadRecord> records;
  std::optional<DamagedLine> damage = read_records(content, records);
  if (!damage && !whole)
    damage = DamagedLine{static_cast<size_t>(std::count(content.begin(), content.end(), '\n')) + 1, ""};
  // A database that cannot be read whole is taken for none of its records, so that nothing of
  // this run rests on part of it.
  if (damage) {
    db.installed_db_damage = damage;
    return;
  }
  for (const ReadRecord &read : records)
    add_installed_record(db, read);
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
