// fuzz-libraries: packages
// The installed database is read from the install root, where anything may have been written to
// it. The input is the file's content; whatever is read must survive writing the database and
// reading it back: the same packages, each installed and kept. (Lines are read in pieces of 999
// bytes, so a record whose name and version together pass that cannot come back whole; such
// inputs are only read.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "memory_provider.h"
#include "packages/installed_db.h"
#include "packages/package_db.h"
#include "packages/package_version.h"
#include "test_log.h"

namespace {

std::vector<std::string> installed_names(const PackageDatabase &db) {
  std::vector<std::string> names;
  for (const auto &named : db.packages) {
    const PackageEntry &entry = *named.second;
    if (!entry.installed_version || !(entry.desired_version == entry.installed_version))
      std::abort();
    names.emplace_back(named.first);
  }
  return names;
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
  if (write_installed_database(first) != 0)
    std::abort();
  for (const auto &named : first.packages)
    if (2 * named.first.size() + named.second->installed_version->canonical_version().size() + 12 > 999)
      return 0;
  PackageDatabase second;
  load_installed_database(second);
  if (installed_names(first) != installed_names(second))
    std::abort();
  return 0;
}
