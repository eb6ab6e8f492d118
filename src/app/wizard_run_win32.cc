#include "app/wizard_run_win32.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <string>

#include "app/run_context.h"
#include "catalogue/load_catalogues.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/page_numbers.h"
#include "frame/process_security_win32.h"
#include "frame/program_options.h"
#include "frame/settings.h"
#include "frame/settings_extra_keys.h"
#include "frame/text.h"
#include "frame/user_interface.h"
#include "gui/directory_pages.h"
#include "gui/opening_pages.h"
#include "gui/progress_page_win32.h"
#include "gui/site_page_win32.h"
#include "gui/wizard_win32.h"
#include "gui/worker_bodies.h"
#include "io/file_pool_threads.h"
#include "io/mount.h"
#include "install/command_wait.h"
#include "install/hidden_script_runner_win32.h"
#include "install/install_engine.h"
#include "install/shortcuts_win32.h"
#include "install/postinstall.h"
#include "transports/connection_settings.h"
#include "net/download.h"
#include "net/mirror_site.h"
#include "net/parallel_downloads.h"
#include "net/retrieval_display.h"

namespace {

// A step that cannot go on has logged why; the run ends here.
int ended_or(int value) {
  if (value == kRunEnds)
    LogSingleton::GetInstance().exit(1);
  return value;
}

// The long steps behind the progress page; each shows its boxes over the progress page. The
// closing message follows from what the download and the install report.
void install_worker_bodies(Wizard &wizard, RunContext &context) {
  WorkerBodies &bodies = worker_bodies();
  install_mirror_list_body(context.mirrors, context.options.only_site, context.connection);
  bodies.catalogue = [&context](Progress &progress) {
    return ended_or(load_catalogues(progress, context.mirrors.selected_sites, context.connection, context.packages,
                                    context.newest_catalogue, context.signatures, context.install_source));
  };
  bodies.download = [&context](Progress &progress) {
    RetrievalDisplay display(&progress);
    const DownloadOutcome download = download_packages(progress, display, context.connection, context.download,
                                                       context.packages.local_dir, context.install_source);
    context.outcome.closing_message = closing_after_download(download, context.outcome.closing_message);
    return ended_or(download.page);
  };
  bodies.install = [&context](Progress &progress) {
    HiddenScriptRunner scripts(context.install.command_wait, context.install.install_for == 525);
    const InstallRun run = run_install(progress, scripts, context.install, context.packages.is_64bit);
    if (run.ended)
      return ended_or(kRunEnds);
    context.outcome = outcome_after_install(run, unattended_mode(), context.outcome);
    return 0;
  };
  bodies.postinstall = [&wizard, &context](Progress &progress) {
    const bool all_users = context.install.install_for == 525;
    // The scripts of an install for all users run with the user's own primary group; the runner
    // makes Administrators the group again once they are done.
    if (all_users)
      process_security.restore_initial_group();
    HiddenScriptRunner scripts(context.install.command_wait, all_users);
    std::string failures;
    const int page = run_postinstall(progress, scripts, failures);
    wizard.results().set_results(failures);
    return page;
  };
}

// The settings belong to the root the run works on: the one given with --root, else the one
// the registry remembers. Reading them through the registry's root alone would make a new root
// run with another installation's source, proxy and keys. Without --local-package-dir they are in
// the starting local package directory. The mounts are read here, for the architecture installed,
// before anything reaches a file under the root.
std::string settings_directory(const PackageTarget &packages) {
  read_mounts(strip_trailing_separators(RootOption), packages.is_64bit);
  return LocalPackageDirOption.value().empty() ? packages.local_dir : LocalPackageDirOption.value();
}

std::string native_settings_path(const std::string &url) {
  const std::string zelfile = "zelfile://";
  if (url.compare(0, zelfile.size(), zelfile) == 0)
    return to_native_backslash_path(url.substr(zelfile.size()));
  return replace_all(url.substr(url.find("://") + 3), "/", "\\");
}

// Holds the settings of one run: loaded into the process-wide values when made, written back
// when destroyed, the store itself last.
class Settings {
public:
  explicit Settings(RunContext &context)
      : context_(context), store_(settings_directory(context.packages)), extra_keys_(store_) {
    if (store_.was_read())
      Log(LogLevel::Plain) << "Settings read from " << native_settings_path(store_.url()) << end_log;
    else
      Log(LogLevel::Plain) << "No settings file at " << native_settings_path(store_.url())
                           << "; every setting starts from its default" << end_log;
    load_local_dir(store_, LocalPackageDirOption.value(), context_.packages.local_dir);
    load_install_source(store_, context_.install_source);
    // Reading the settings may have read the mount table: the run installs for whom its root is.
    context_.install.install_for = root_install_for();
    load_connection_settings(context_.connection, store_);
    load_previous_mirror_choice(context_.mirrors, store_, context_.options.sites);
    load_command_wait(store_, context_.install.command_wait);
    load_parallel_downloads(store_, context_.download.parallel);
    load_file_pool_threads(store_, context_.install.file_threads);
  }
  ~Settings() {
    save_mirror_choice(context_.mirrors, store_);
    save_connection_settings(context_.connection, store_);
    save_install_source(store_, context_.install_source);
  }

private:
  RunContext &context_;
  SettingsStore store_;
  ExtraKeys extra_keys_;
};

} // namespace

void run_wizard(RunContext &context) {
  Settings settings(context);
  Log(LogLevel::Plain) << "Current Directory: " << context.packages.local_dir << end_log;

  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  IShellLinkW *shell_link = nullptr;
  const HRESULT created = create_shell_link(&shell_link);
  if (FAILED(created)) {
    shell_link = nullptr;
    char text[200];
    std::snprintf(text, sizeof text,
                  "CoCreateInstance failed with error 0x%x.\nSetup will not be able to create Zelvan Icons\nin the "
                  "Start Menu or on the Desktop.",
                  static_cast<unsigned>(created));
    text_box("error", text, kBoxCaption, MB_OK);
  }
  {
    Wizard wizard(context.options, context.packages, context.outcome, context.connection, context.mirrors,
                  context.install_source, context.install.install_for, context.requests);
    wizard.desktop().set_shell_link(shell_link);
    install_worker_bodies(wizard, context);
    wizard.run();
    worker_bodies() = WorkerBodies();
  }
  if (shell_link)
    shell_link->Release();
  if (com)
    CoUninitialize();
}
