// bench-libraries: installation
// Installs one package from a local archive into an empty root the way an install run does, then
// removes it again, and prints the seconds each of the two runs of the install engine took, from
// the start of the run to its end (so that Wine's start-up is not counted), and the number of
// files the package put under the root:
//
//   bench_install ROOT ARCHIVE   (native Windows paths)
//
// Prints "install S remove S files N". Only the Windows build has the engine; the benchmark runs
// it under Wine.
#include <chrono>
#include <cstdio>
#include <string>

#include "frame/log.h"
#include "frame/process_security_win32.h"
#include "frame/state.h"
#include "install/install_engine.h"
#include "io/filename.h"
#include "io/mount.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/package_version.h"
#include "packages/zelpackage.h"

#include "../support/silent_progress.h"

namespace {

LogFile bench_log;

double timed_run() {
  SilentProgress progress;
  const auto start = std::chrono::steady_clock::now();
  run_install(nullptr, progress);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_install ROOT ARCHIVE\n");
    return 2;
  }
  LogSingleton::SetInstance(bench_log);
  unattended_mode = 1;
  is_64bit = true;
  process_security.initialise();
  read_mounts(argv[1]);

  PackageDatabase &db = PackageDatabase::instance();
  std::unique_ptr<PackageEntry> &slot = db.packages["bench"];
  slot.reset(new PackageEntry("bench"));
  VersionHandle version(new zelpackage("bench", package_binary));
  version->set_canonical_version("1.0-1");
  packagesource &file = first_package_file(version);
  file.set_canonical_name("x86_64/release/bench/bench-1.0-1.tar.xz");
  file.set_cached_path(std::string("file://") + argv[2]);
  file.size = static_cast<int64_t>(size_of_url(file.cached_path()));
  slot->add_version(version);
  slot->desired_version = version;
  version->picked = true;

  const double install = timed_run();
  int files = 0;
  for (std::string entry = version->first_file(); !entry.empty(); entry = version->next_file())
    ++files;
  const bool installed = slot->installed_version == version;
  slot->desired_version = VersionHandle();
  const double remove = timed_run();
  if (!installed || slot->installed_version) {
    std::printf("failed: the package was %s\n", installed ? "not removed" : "not installed");
    return 1;
  }
  std::printf("install %.4f remove %.4f files %d\n", install, remove, files);
  return 0;
}
