// The catalogue load and the package download on real files and real peers, without the wizard's
// pages: the program's own options choose the sites, the keys, the local package directory and the
// root; the host then loads the catalogues, selects packages and downloads them. Used by the tests
// of tests/fetch under Wine.
//
//   fetch_host --logs DIR [--select NAME]... [--answer N]... -- PROGRAM OPTIONS
//
// With -L it first asks the local-directory scan whether a catalogue lies there. Among the log's
// echo it prints, each line starting with "= ": "scan catalogue|archives", "catalogue 1|0", one
// "package NAME VERSION FILE SIZE [SITE...]" line per version file of the database, "download PAGE"
// per download pass (passes repeat while the download leads back to the mirror page, as the
// wizard's would) and "cached FILE URL" per file fetched or found, then ends through the log with
// status 0.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/option_values.h"
#include "catalogue/load_catalogues.h"
#include "catalogue/local_scan.h"
#include "catalogue/newest_catalogue_seen.h"
#include "frame/command_line_win32.h"
#include "frame/file_sink.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "frame/page_numbers.h"
#include "frame/process_security_win32.h"
#include "frame/program_options.h"
#include "frame/run_outcome.h"
#include "frame/settings.h"
#include "frame/settings_extra_keys.h"
#include "frame/startup.h"
#include "frame/package_target.h"
#include "frame/user_interface.h"
#include "io/disk_providers.h"
#include "io/mount.h"
#include "io/stream_file_sink.h"
#include "net/download.h"
#include "net/mirror_site.h"
#include "transports/netio.h"
#include "net/parallel_downloads.h"
#include "net/retrieval_display.h"
#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/package_version.h"

#include "../support/printed_boxes.h"
#include "../support/silent_progress.h"

namespace {

LogFile host_log;

[[noreturn]] void usage(const std::string &why) {
  std::fprintf(stderr, "fetch_host: %s\n", why.c_str());
  std::exit(2);
}

void print_database() {
  for (auto &named : PackageDatabase::instance().packages)
    for (const VersionHandle &v : named.second->version_set)
      for (const packagesource &file : v->package_files) {
        if (!file.canonical_name())
          continue;
        std::printf("= package %s %s %s %lld", named.second->name.c_str(), v->canonical_version().c_str(),
                    file.canonical_name(), static_cast<long long>(file.size));
        for (const std::string &site : file.sites)
          std::printf(" %s", site.c_str());
        std::printf("\n");
      }
  std::fflush(stdout);
}

void print_cached() {
  for (auto &named : PackageDatabase::instance().packages)
    for (const VersionHandle &v : named.second->version_set)
      for (const packagesource &file : v->package_files)
        if (file.cached_path())
          std::printf("= cached %s %s\n", file.canonical_name(), file.cached_path());
  std::fflush(stdout);
}

} // namespace

int main() {
  register_disk_providers();
  std::vector<std::string> args = command_line_arguments();
  std::string logs;
  std::vector<std::string> selected;
  PrintedBoxes boxes;
  size_t i = 1;
  for (; i < args.size() && args[i] != "--"; ++i) {
    const std::string &a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size())
        usage(a + " needs a value");
      return args[++i];
    };
    if (a == "--logs")
      logs = value();
    else if (a == "--select")
      selected.push_back(value());
    else if (a == "--answer")
      boxes.answers.push_back(std::stoi(value()));
    else
      usage("unknown argument " + a);
  }
  if (logs.empty() || i == args.size())
    usage("--logs and the program options after -- are required");
  std::vector<std::string> program = {"setup-x86_64.exe"};
  program.insert(program.end(), args.begin() + static_cast<long>(i) + 1, args.end());
  std::vector<char *> argv;
  for (std::string &argument : program)
    argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  if (!GetOption::GetInstance().parse_options(static_cast<int>(program.size()), argv.data(), nullptr))
    usage("the program options were refused");

  RunOutcome outcome;
  set_file_sink(stream_file_sink());
  LogSingleton::SetInstance(host_log);
  host_log.close_with(outcome);
  host_log.set_log_file(0, logs + "\\setup.log", false);
  host_log.set_log_file(1, logs + "\\setup.log.full", false);
  set_user_interface(&boxes);
  // As a run that installs for all users, which is where an install starts.
  process_security.initialise(true);
  set_unattended_mode(initial_unattended_mode(PackageManagerOption, UnattendedOption));
  PackageTarget packages;
  select_architecture(ArchOption, packages.is_64bit);
  read_mounts(RootOption.value(), packages.is_64bit);
  packages.local_dir = LocalPackageDirOption.value();
  const int install_source = LocalInstallOption ? local_install : DownloadOption ? download_only : internet_install;
  ConnectionSettings connection{kNetMethodDirect};
  if (!ProxyOption.value().empty()) {
    const std::string proxy = ProxyOption.value();
    const size_t colon = proxy.rfind(':');
    connection.method = kNetMethodProxy;
    connection.proxy_host = proxy.substr(0, colon);
    connection.proxy_port = std::stoi(proxy.substr(colon + 1));
  }
  std::vector<MirrorSite> sites;
  for (const std::string &site : SiteOption.values())
    sites.push_back(MirrorSite(site));

  SilentProgress progress;
  DownloadSettings download_settings;
  {
    SettingsStore store(packages.local_dir);
    ExtraKeys keys(store);
    load_parallel_downloads(store, download_settings.parallel);
    bool catalogue = true;
    if (install_source == local_install) {
      catalogue = scan_local_directory(packages.local_dir, packages.is_64bit);
      std::printf("= scan %s\n", catalogue ? "catalogue" : "archives");
    }
    if (catalogue) {
      NewestCatalogue newest;
      const int loaded = load_catalogues(progress, sites, connection, packages, newest,
                                         signature_settings_from_options(), install_source);
      // The program's own entry ends the run the same way.
      if (loaded == kRunEnds)
        host_log.exit(1);
      std::printf("= catalogue %d\n", loaded);
    }
    PackageDatabase &db = PackageDatabase::instance();
    db.scan_local_files(packages.local_dir, install_source);
    print_database();
    for (const std::string &name : selected) {
      auto found = db.packages.find(name);
      if (found == db.packages.end() || !found->second->curr_version)
        usage("nothing to select for " + name);
      found->second->desired_version = found->second->curr_version;
      found->second->desired_version->picked = true;
    }
    if (!selected.empty()) {
      DownloadOutcome download;
      RetrievalDisplay display(&progress);
      do {
        download =
            download_packages(progress, display, connection, download_settings, packages.local_dir, install_source);
        outcome.closing_message = closing_after_download(download, outcome.closing_message);
        if (download.page == kRunEnds)
          host_log.exit(1);
        std::printf("= download %d\n", download.page);
        std::fflush(stdout);
      } while (download.page == kSitePage);
      print_cached();
    }
  }
  host_log.exit(0);
}
