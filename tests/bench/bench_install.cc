// bench-libraries: installation
// Installs one package from a local archive into an empty root the way an install run does, or
// removes it again in a second process (so that the benchmark can compare the root between the
// two), and prints the seconds the run of the install engine took, from its start to its end (so
// that Wine's start-up is not counted):
//
//   bench_install install ROOT ARCHIVE   prints "install S files N", N the files of its file list
//   bench_install remove ROOT            prints "remove S"
//
// (native Windows paths). It measures the engine as the Windows program runs it, under Wine.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/log.h"
#include "frame/process_security_win32.h"
#include "frame/user_interface.h"
#include "install/hidden_script_runner_win32.h"
#include "install/install_engine.h"
#include "io/disk_providers.h"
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
  const InstallSettings settings;
  HiddenScriptRunner scripts(settings.command_wait, settings.install_for == 525);
  run_install(progress, scripts, settings, true);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int install(const char *archive) {
  PackageDatabase &db = PackageDatabase::instance();
  std::unique_ptr<PackageEntry> &slot = db.packages["bench"];
  slot.reset(new PackageEntry("bench"));
  VersionHandle version(new zelpackage("bench", package_binary));
  version->set_canonical_version("1.0-1");
  packagesource &file = first_package_file(version);
  file.set_canonical_name("x86_64/release/bench/bench-1.0-1.tar.xz");
  file.set_cached_path(std::string("file://") + archive);
  file.size = static_cast<int64_t>(size_of_url(file.cached_path()));
  slot->add_version(version);
  slot->desired_version = version;
  version->picked = true;

  const double seconds = timed_run();
  int files = 0;
  for (std::string entry = version->first_file(); !entry.empty(); entry = version->next_file())
    ++files;
  if (slot->installed_version != version) {
    std::printf("failed: the package was not installed\n");
    return 1;
  }
  std::printf("install %.4f files %d\n", seconds, files);
  return 0;
}

int remove() {
  PackageDatabase &db = PackageDatabase::instance();
  auto found = db.packages.find("bench");
  if (found == db.packages.end() || !found->second->installed_version) {
    std::printf("failed: the installed database does not list the package\n");
    return 1;
  }
  PackageEntry &entry = *found->second;
  entry.desired_version = VersionHandle();
  const double seconds = timed_run();
  if (entry.installed_version) {
    std::printf("failed: the package was not removed\n");
    return 1;
  }
  std::printf("remove %.4f\n", seconds);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  register_disk_providers();
  const bool installing = argc == 4 && !std::strcmp(argv[1], "install");
  if (!installing && !(argc == 3 && !std::strcmp(argv[1], "remove"))) {
    std::fprintf(stderr, "usage: bench_install install ROOT ARCHIVE | remove ROOT\n");
    return 2;
  }
  LogSingleton::SetInstance(bench_log);
  set_unattended_mode(1);
  process_security.initialise(InstallSettings().install_for == 525);
  read_mounts(argv[2]);
  return installing ? install(argv[3]) : remove();
}
