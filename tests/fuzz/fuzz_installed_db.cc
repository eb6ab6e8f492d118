// fuzz-libraries: packages
// The installed database is read from the install root, where anything may have been written to
// it. The input is the file's content. A file with a line that is no record is read as no package
// at all. Whatever else is read must survive writing the database and reading it back: the same
// packages at the same versions, each installed and kept, and the same file when written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "memory_provider.h"
#include "packages/installed_db.h"
#include "packages/package_db.h"
#include "packages/package_version.h"
#include "test_log.h"

namespace {

std::map<std::string, std::string> installed_versions(const PackageDatabase &db) {
  std::map<std::string, std::string> versions;
  for (const auto &named : db.packages) {
    const PackageEntry &entry = *named.second;
    if (!entry.installed_version || !(entry.desired_version == entry.installed_version))
      std::abort();
    versions[std::string(named.first)] = entry.installed_version->canonical_version();
  }
  return versions;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static MemoryProvider &files = memory_provider("zelfile://");
  static QuietStdout quiet;
  fresh_test_log();
  files.clear();
  files.files["/etc/setup/installed.db"].assign(reinterpret_cast<const char *>(data), size);

  PackageDatabase first;
  load_installed_database(first);
  if (first.installed_db_damage) {
    if (!first.packages.empty())
      std::abort();
    return 0;
  }
  if (write_installed_database(first) != 0)
    std::abort();
  const std::string written = files.files["/etc/setup/installed.db"];
  PackageDatabase second;
  load_installed_database(second);
  if (second.installed_db_damage || installed_versions(first) != installed_versions(second))
    std::abort();
  if (write_installed_database(second) != 0 || files.files["/etc/setup/installed.db"] != written)
    std::abort();
  return 0;
}
