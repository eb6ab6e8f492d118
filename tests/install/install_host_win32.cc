// The install engine and the post-install phase on a real root, without the wizard's pages: the
// catalogue comes from a file, the package files from a local package directory, and the
// selection from the command line. Used by the tests of tests/install under Wine.
//
//   install_host --root DIR --cache DIR --catalogue FILE --logs DIR [--quiet] [--no-replaceonreboot]
//                [--want NAME=VERSION]... [--source NAME]... [--drop NAME]... [--reinstall NAME]...
//                [--answer N]... [--cancel-at PATH] [--script-wait LIMIT,EVERY]
//
// --want installs that version, --source also installs its source package, --drop removes the
// package, --reinstall installs the installed version again. --answer gives the answers of the
// next boxes of an attended run, in order (6 Yes, 7 No, 1 OK). --cancel-at confirms Cancel as
// the member of that POSIX path is shown, as the wizard's Cancel would then. --script-wait bounds
// each script to LIMIT milliseconds and logs the wait every EVERY milliseconds. It prints "exit_msg N",
// "reboot_needed 0|1" and "postinstall PAGE", writes the post-install failures text to
// "failures.txt" in the log directory as it is, then ends through the log with
// 118 when a reboot is needed, 1 when the closing message is 117, else 0.
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "catalogue/catalogue_reader.h"
#include "catalogue/ini_db_builder_package.h"
#include "catalogue/ini_parse_feedback.h"
#include "frame/cancellation.h"
#include "frame/command_line_win32.h"
#include "frame/file_sink.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/page_numbers.h"
#include "frame/process_security_win32.h"
#include "frame/user_interface.h"
#include "install/command_wait.h"
#include "install/hidden_script_runner_win32.h"
#include "install/install_engine.h"
#include "install/postinstall.h"
#include "io/disk_providers.h"
#include "io/io_stream.h"
#include "io/mount.h"
#include "io/stream_file_sink.h"
#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/package_version.h"

#include "../support/printed_boxes.h"
#include "../support/silent_progress.h"

namespace {

LogFile host_log;

class PrintedProgress : public SilentProgress {
public:
  void set_action_text(const std::string &text) override { print("action", text); }
  void set_package_text(const std::string &text) override { print("package", text); }
  void set_file_text(const std::string &text) override {
    if (!cancel_at.empty() && text == cancel_at)
      request_cancel();
  }
  std::string cancel_at;

private:
  void print(const char *what, const std::string &text) {
    std::printf("progress %s %s\n", what, text.c_str());
    std::fflush(stdout);
  }
};

class SilentFeedback : public IniParseFeedback {
public:
  void warning(const std::string &text) override { std::printf("catalogue warning: %s\n", text.c_str()); }
  void error(const std::string &text) override { std::printf("catalogue error: %s\n", text.c_str()); }
};

struct Selection {
  std::string name;
  std::string version;
};

[[noreturn]] void usage(const std::string &why) {
  std::fprintf(stderr, "install_host: %s\n", why.c_str());
  std::exit(2);
}

PackageEntry &entry_named(const std::string &name) {
  auto found = PackageDatabase::instance().packages.find(name);
  if (found == PackageDatabase::instance().packages.end())
    usage("no package " + name);
  return *found->second;
}

VersionHandle version_of(PackageEntry &entry, const std::string &version) {
  for (const VersionHandle &v : entry.version_set)
    if (v->canonical_version() == version)
      return v;
  usage("no version " + version + " of " + entry.name);
}

// The host installs the 64-bit architecture.
const bool kIs64bit = true;

void load_catalogue(const std::string &path) {
  std::unique_ptr<io_stream> stream = io_stream::open("file://" + path, "rb", 0);
  if (!stream)
    usage("cannot open " + path);
  SilentFeedback feedback;
  IniDBBuilderPackage builder(feedback, kIs64bit);
  CatalogueReport report;
  report.name = path;
  if (parse_catalogue(*stream, builder, feedback, report) != 0 || report.error_count)
    usage("catalogue refused: " + report.error_text);
}

} // namespace

int main() {
  register_disk_providers();
  RunOutcome outcome;
  set_file_sink(stream_file_sink());
  LogSingleton::SetInstance(host_log);
  host_log.close_with(outcome);
  std::vector<std::string> args = command_line_arguments();
  args.erase(args.begin());
  std::string root, cache, catalogue, logs;
  std::vector<Selection> wanted, sources, dropped, reinstalled;
  PrintedBoxes boxes;
  PrintedProgress progress;
  InstallSettings settings;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size())
        usage(a + " needs a value");
      return args[++i];
    };
    if (a == "--root")
      root = value();
    else if (a == "--cache")
      cache = value();
    else if (a == "--catalogue")
      catalogue = value();
    else if (a == "--logs")
      logs = value();
    else if (a == "--quiet")
      set_unattended_mode(1);
    else if (a == "--no-replaceonreboot")
      settings.replace_at_reboot = false;
    else if (a == "--answer")
      boxes.answers.push_back(std::stoi(value()));
    else if (a == "--cancel-at")
      progress.cancel_at = value();
    else if (a == "--script-wait") {
      const std::string v = value();
      settings.command_wait.limit = std::chrono::milliseconds(std::stoll(v));
      settings.command_wait.report_every = std::chrono::milliseconds(std::stoll(v.substr(v.find(',') + 1)));
    }
    else if (a == "--want" || a == "--source" || a == "--drop" || a == "--reinstall") {
      const std::string v = value();
      const size_t equals = v.find('=');
      Selection s{v.substr(0, equals), equals == std::string::npos ? "" : v.substr(equals + 1)};
      (a == "--want" ? wanted : a == "--source" ? sources : a == "--drop" ? dropped : reinstalled).push_back(s);
    } else
      usage("unknown argument " + a);
  }
  if (root.empty() || cache.empty() || catalogue.empty() || logs.empty())
    usage("--root, --cache, --catalogue and --logs are required");
  host_log.set_log_file(0, logs + "\\setup.log", false);
  host_log.set_log_file(1, logs + "\\setup.log.full", false);
  set_user_interface(&boxes);
  process_security.initialise(settings.install_for == 525);
  read_mounts(root);
  const int install_source = local_install;

  PackageDatabase &db = PackageDatabase::instance();
  load_catalogue(catalogue);
  db.scan_local_files(cache, install_source);
  for (const Selection &s : wanted) {
    PackageEntry &entry = entry_named(s.name);
    entry.desired_version = version_of(entry, s.version);
    entry.desired_version->picked = true;
  }
  for (const Selection &s : sources) {
    VersionHandle source = entry_named(s.name).desired_version->source_package();
    if (!source)
      usage("no source package for " + s.name);
    source->picked = true;
  }
  for (const Selection &s : dropped)
    entry_named(s.name).desired_version = VersionHandle();
  for (const Selection &s : reinstalled) {
    PackageEntry &entry = entry_named(s.name);
    entry.desired_version = entry.installed_version;
    entry.installed_version->picked = true;
  }

  HiddenScriptRunner scripts(settings.command_wait, settings.install_for == 525);
  const InstallRun run = run_install(progress, scripts, settings, kIs64bit);
  // The program's own entry ends the run the same way.
  if (run.ended)
    host_log.exit(1);
  outcome = outcome_after_install(run, unattended_mode(), outcome);
  std::printf("exit_msg %d\nreboot_needed %d\n", outcome.closing_message, outcome.reboot_needed ? 1 : 0);
  std::string failures;
  const int page = run_postinstall(progress, scripts, failures);
  std::printf("postinstall %d\n", page);
  std::fflush(stdout);
  if (std::FILE *text = std::fopen((logs + "\\failures.txt").c_str(), "wb")) {
    std::fputs(failures.c_str(), text);
    std::fclose(text);
  }
  host_log.exit(outcome.reboot_needed ? 118 : outcome.closing_message == 117 ? 1 : 0);
}
