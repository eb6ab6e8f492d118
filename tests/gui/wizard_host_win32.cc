// The real wizard (its pages, sheet and progress page) with workers that follow a script instead
// of reaching the network and the disk, so that its flow, its windows and Cancel can be driven
// from outside. The log echoes every line, page activations included, on standard output.
//
//   wizard_host [--mode 0|1|2] [--source internet|download|local] [--site URL] [--antivirus]
//               [--mirror ok|fail|real] [--catalogue ok|fail] [--deps ok|missing]
//               [--download install|page|zero] [--slow-download SECONDS] [--postinstall ok|fail]
//               [--report-layout] [--report-focus] [--install-errors] [--just-me] [--shell-link]
//               [--report-last-page] [--report-sites-page] [-- PROGRAM OPTIONS...]
//   wizard_host --plain-window   (makes one window of the framework's own class, and ends)
//
// The root is "root" in the current directory unless -R says otherwise; the settings store is
// the program's own, in the local package directory. --antivirus stands in a scripted service for
// the one the antivirus page looks for; --deps missing gives the real dependency check a package
// whose requirement is not selected. --install-errors leaves the closing message of an install
// with errors; --just-me installs for the current user; --shell-link hands the last page a shell-link
// object as the wizard run does; --report-last-page logs the last page's texts and boxes. The run
// ends with the program's own exit status for its closing message.
// The mirror choice (--site is the program's -s), its cache and the connection are loaded from
// the settings before the wizard and saved after it, as a run of the program does; --mirror real
// runs the real mirror-list body, which fetches the list from the setting "mirror-list-url" that
// the test writes. --report-focus logs "focus N" whenever the keyboard focus moves to another
// control, so that a test can Tab to a control without mnemonic. --report-sites-page logs the
// mirror page's heading, its number of sites and whether Next is on, whenever they change.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "app/option_values.h"
#include "frame/cancellation.h"
#include "frame/file_sink.h"
#include "frame/log.h"
#include "frame/program_options.h"
#include "frame/run_options.h"
#include "frame/run_outcome.h"
#include "frame/settings.h"
#include "frame/startup.h"
#include "frame/package_target.h"
#include "frame/user_interface.h"
#include "frame/utf8.h"
#include "gui/directory_pages.h"
#include "gui/opening_pages.h"
#include "gui/progress_page_win32.h"
#include "gui/prop_sheet_win32.h"
#include "gui/system_user_interface_win32.h"
#include "gui/wizard_messages.h"
#include "gui/wizard_win32.h"
#include "gui/worker_bodies.h"
#include "install/shortcuts_win32.h"
#include "io/disk_providers.h"
#include "io/mount.h"
#include "io/stream_file_sink.h"
#include "transports/connection_settings.h"
#include "net/mirror_list.h"
#include "net/mirror_site.h"
#include "transports/netio.h"
#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/zelpackage.h"

namespace {

LogFile the_log;

struct Script {
  std::string mirror = "ok";
  bool catalogue_ok = true, deps_missing = false, postinstall_ok = true;
  std::string download = "install";
  double slow_download = 0;
  bool report_layout = false, report_focus = false;
  bool install_errors = false;
};

// Reports like a real worker: its name, a few steps on the bars, and the title it leaves.
void work(Progress &progress, const char *name, bool total_bar) {
  // The reports reach the page without the worker waiting for it: still, all of them, in order,
  // before the next worker starts.
  char line[128] = {};
  GetDlgItemTextA(progress_page().window(), 520, line, sizeof line);
  Log(LogLevel::Plain) << "worker " << name << " finds the package line \"" << line << "\"" << end_log;
  progress.set_action_text(std::string(name) + "...");
  for (int step = 1; step <= 4; ++step) {
    progress.set_package_text(std::string(name) + " step " + std::to_string(step));
    progress.set_package_bar(step, 4);
    if (total_bar)
      progress.set_total_bar(step * 25, 100);
  }
  char title[128] = {};
  GetWindowTextA(sheet_window, title, sizeof title);
  Log(LogLevel::Plain) << "worker " << name << " done, title \"" << title << "\"" << end_log;
}

void install_bodies(const Script &script, RunOutcome &outcome, MirrorState &mirrors,
                    const ConnectionSettings &connection, const int &install_source) {
  WorkerBodies &bodies = worker_bodies();
  if (script.mirror == "real")
    install_mirror_list_body(mirrors, OnlySiteOption, connection);
  else
    bodies.mirror_list = [script, &mirrors](Progress &p) {
      work(p, "mirror list", false);
      // What follows a list obtained or not is the real body's: the box, and where it leads.
      return finish_mirror_list(mirrors, script.mirror == "ok");
    };
  bodies.catalogue = [script](Progress &p) {
    work(p, "catalogue", false);
    return script.catalogue_ok ? 1 : 0;
  };
  bodies.download = [script, &install_source](Progress &p) {
    Log(LogLevel::Plain) << "worker download started" << end_log;
    // Stops between blocks once Cancel was confirmed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(script.slow_download);
    while (std::chrono::steady_clock::now() < end) {
      if (cancel_requested()) {
        Log(LogLevel::Plain) << "worker download stopped between blocks" << end_log;
        return static_cast<int>(kDesktopPage);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    work(p, "download", true);
    if (script.download == "zero")
      return 0;
    return script.download == "install" && install_source != download_only ? static_cast<int>(kInstallFollows)
                                                                            : static_cast<int>(kDesktopPage);
  };
  bodies.install = [script, &outcome](Progress &p) {
    work(p, "install", true);
    if (script.install_errors)
      outcome.closing_message = 117;
    return 0;
  };
  bodies.postinstall = [script](Progress &p) {
    work(p, "postinstall", false);
    return script.postinstall_ok ? kDesktopPage : kPostInstallResultsPage;
  };
}

// Every 200 ms, while the sheet is up, logs where its parts are whenever that changed.
void CALLBACK report_layout(HWND, UINT, UINT_PTR, DWORD) {
  static std::string last;
  if (!sheet_window)
    return;
  RECT client, outer;
  GetClientRect(sheet_window, &client);
  GetWindowRect(sheet_window, &outer);
  auto corner = [](int control) {
    RECT rect = {};
    HWND item = GetDlgItem(sheet_window, control);
    if (item) {
      GetWindowRect(item, &rect);
      MapWindowPoints(nullptr, sheet_window, reinterpret_cast<POINT *>(&rect), 2);
    }
    return rect;
  };
  const RECT next = corner(12324), cancel = corner(IDCANCEL), line = corner(12326);
  HWND page = PropSheet_GetCurrentPageHwnd(sheet_window);
  RECT page_rect = {};
  GetWindowRect(page, &page_rect);
  char text[256];
  std::snprintf(text, sizeof text,
                "layout window %ldx%ld client %ldx%ld next-right %ld next-bottom %ld cancel-right %ld "
                "cancel-bottom %ld line-width %ld page %ldx%ld",
                outer.right - outer.left, outer.bottom - outer.top, client.right, client.bottom, client.right - next.right,
                client.bottom - next.bottom, client.right - cancel.right, client.bottom - cancel.bottom,
                line.right - line.left, page_rect.right - page_rect.left, page_rect.bottom - page_rect.top);
  if (last != text) {
    last = text;
    Log(LogLevel::Plain) << text << end_log;
  }
}

void CALLBACK report_focus(HWND, UINT, UINT_PTR, DWORD) {
  static int last = -1;
  const int control = GetFocus() ? GetDlgCtrlID(GetFocus()) : 0;
  if (control != last) {
    last = control;
    Log(LogLevel::Plain) << "focus " << control << end_log;
  }
}

// Every 200 ms, while the last page is current, logs its texts and boxes whenever they changed.
void CALLBACK report_last_page(HWND, UINT, UINT_PTR, DWORD) {
  static std::string last;
  HWND page = sheet_window ? PropSheet_GetCurrentPageHwnd(sheet_window) : nullptr;
  if (!page || !GetDlgItem(page, 583) || !GetDlgItem(page, 537))
    return;
  auto text = [page](int control) {
    wchar_t buffer[1024] = L"";
    GetDlgItemTextW(page, control, buffer, 1024);
    return wide_to_utf8(buffer);
  };
  auto box = [page](int control) {
    return std::string(IsDlgButtonChecked(page, control) == BST_CHECKED ? "checked" : "unchecked") +
           (IsWindowEnabled(GetDlgItem(page, control)) ? "" : " disabled");
  };
  const std::string line = "last page: title \"" + text(552) + "\" subtitle \"" + text(584) + "\" status \"" +
                           text(583) + "\" desktop " + box(537) + ", start menu " + box(538);
  if (line != last) {
    last = line;
    Log(LogLevel::Plain) << line << end_log;
  }
}

// Every 200 ms, while the mirror page is current, logs its heading, its sites and Next.
void CALLBACK report_sites_page(HWND, UINT, UINT_PTR, DWORD) {
  static std::string last;
  HWND page = sheet_window ? PropSheet_GetCurrentPageHwnd(sheet_window) : nullptr;
  if (!page || !GetDlgItem(page, 593) || !GetDlgItem(page, 507))
    return;
  wchar_t heading[1024] = L"";
  GetDlgItemTextW(page, 593, heading, 1024);
  const LRESULT sites = SendDlgItemMessageW(page, 507, LB_GETCOUNT, 0, 0);
  const bool next = IsWindowEnabled(GetDlgItem(sheet_window, 12324));
  const std::string line = "sites page: heading \"" + wide_to_utf8(heading) + "\" sites " + std::to_string(sites) +
                           " next " + (next ? "on" : "off");
  if (line != last) {
    last = line;
    Log(LogLevel::Plain) << line << end_log;
  }
}

// An unattended run presses Finish at once: the page is reported just before.
LRESULT CALLBACK report_before_finish(int code, WPARAM wparam, LPARAM lparam) {
  const MSG *message = reinterpret_cast<const MSG *>(lparam);
  if (code == HC_ACTION && wparam == PM_REMOVE && message->message == PSM_PRESSBUTTON &&
      message->wParam == PSBTN_FINISH)
    report_last_page(nullptr, 0, 0, 0);
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Counts what reaches the object: everything from its creation message on.
class CountingWindow : public Window {
public:
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (received == 0)
      first = message;
    ++received;
    return Window::handle_message(message, wparam, lparam);
  }
  UINT first = 0;
  int received = 0;
};

[[noreturn]] void make_plain_window() {
  CountingWindow window;
  const bool made = window.create_window(nullptr, WS_OVERLAPPEDWINDOW);
  Log(LogLevel::Plain) << "plain window " << (made ? "made" : "not made") << ", first message 0x" << std::hex
                       << window.first << std::dec << ", " << (window.window() ? "attached" : "not attached")
                       << end_log;
  if (window.window())
    DestroyWindow(window.window());
  the_log.exit(made ? 0 : 1);
}

// Stops and starts as asked, and says so.
class ScriptedService : public ServiceControl {
public:
  StopResult stop() override {
    Log(LogLevel::Plain) << "service asked to stop" << end_log;
    return StopResult::stopped;
  }
  bool start() override {
    Log(LogLevel::Plain) << "service asked to start" << end_log;
    return true;
  }
};

// "app" is selected and requires "libzel", which is offered but not selected. The chooser gives
// every package its initial action: "app" is in Base, which it selects, "libzel" in Libs, which it
// leaves alone.
void add_missing_dependency() {
  PackageDatabase &db = PackageDatabase::instance();
  auto offer = [&db](const std::string &name, const std::string &summary) -> PackageEntry & {
    std::unique_ptr<PackageEntry> &slot = db.packages[name];
    slot.reset(new PackageEntry(name));
    VersionHandle v(new zelpackage(name, package_binary));
    v->set_canonical_version("1.0-1");
    v->set_short_description(summary);
    first_package_file(v).sites.push_back("http://mirror.test/zelvan");
    slot->add_version(v);
    slot->curr_version = v;
    return *slot;
  };
  PackageEntry &app = offer("app", "An application");
  app.add_category("Base");
  offer("libzel", "The library the application needs").add_category("Libs");
  app.desired_version = app.curr_version;
  app.desired_version->picked = true;
  app.curr_version->depends.push_back(PackageRequirementGroup{PackageRequirement("libzel")});
}

int source_number(const std::string &name) {
  if (name == "download")
    return download_only;
  if (name == "local")
    return local_install;
  return internet_install;
}

} // namespace

int main(int argc, char **argv) {
  register_disk_providers();
  RunOptions options;
  RunOutcome outcome;
  MirrorState mirrors;
  ConnectionSettings connection;
  // The real wizard shows the program's own boxes and dialogs.
  set_user_interface(&system_user_interface());
  set_file_sink(stream_file_sink());
  LogSingleton::SetInstance(the_log);
  the_log.close_with(outcome);
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  register_starting_log_files(the_log, cwd);
  PackageTarget packages;
  options.starting_directory = packages.local_dir = cwd;

  Script script;
  int install_source = internet_install;
  bool antivirus = false;
  std::vector<std::string> site_options;
  bool just_me = false, shell_link_given = false, report_page = false, report_sites = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (option == "--antivirus") {
      antivirus = true;
      continue;
    }
    if (option == "--plain-window")
      make_plain_window();
    if (option == "--report-layout") {
      script.report_layout = true;
      continue;
    }
    if (option == "--report-focus") {
      script.report_focus = true;
      continue;
    }
    if (option == "--report-sites-page") {
      report_sites = true;
      continue;
    }
    if (option == "--install-errors" || option == "--just-me" || option == "--shell-link" ||
        option == "--report-last-page") {
      script.install_errors |= option == "--install-errors";
      just_me |= option == "--just-me";
      shell_link_given |= option == "--shell-link";
      report_page |= option == "--report-last-page";
      continue;
    }
    if (option == "--") {
      std::vector<char *> rest(argv + i, argv + argc);
      if (!GetOption::GetInstance().parse_options(static_cast<int>(rest.size()), rest.data(), nullptr))
        return 2;
      break;
    }
    ++i;
    if (option == "--mode")
      set_unattended_mode(std::stoi(value));
    else if (option == "--source")
      install_source = source_number(value);
    else if (option == "--site")
      site_options.insert(site_options.end(), {"-s", value});
    else if (option == "--mirror")
      script.mirror = value;
    else if (option == "--catalogue")
      script.catalogue_ok = value == "ok";
    else if (option == "--deps")
      script.deps_missing = value == "missing";
    else if (option == "--download")
      script.download = value;
    else if (option == "--slow-download")
      script.slow_download = std::stod(value);
    else if (option == "--postinstall")
      script.postinstall_ok = value == "ok";
    else {
      std::fprintf(stderr, "unknown option %s\n", option.c_str());
      return 2;
    }
  }
  if (!GetOption::GetInstance().parse_options(site_options))
    return 2;
  install_bodies(script, outcome, mirrors, connection, install_source);
  // Whatever reaches the root stays in the run's own directory.
  read_mounts(RootOption.value().empty() ? std::string(cwd) + "\\root" : RootOption.value(), packages.is_64bit);
  if (script.deps_missing)
    add_missing_dependency();
  // Whom the run installs for: as the root found, or just me when asked.
  int install_for = just_me ? 526 : root_install_for();

  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  if (script.report_layout)
    SetTimer(nullptr, 0, 200, report_layout);
  if (report_page) {
    SetTimer(nullptr, 0, 200, report_last_page);
    SetWindowsHookExW(WH_GETMESSAGE, report_before_finish, nullptr, GetCurrentThreadId());
  }
  // As the wizard run does: COM on the main thread and one shell-link object for the last page.
  IShellLinkW *shell_link = nullptr;
  if (shell_link_given) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(create_shell_link(&shell_link)))
      shell_link = nullptr;
  }
  if (script.report_focus)
    SetTimer(nullptr, 0, 200, report_focus);
  if (report_sites)
    SetTimer(nullptr, 0, 200, report_sites_page);
  {
    SettingsStore settings(packages.local_dir);
    load_local_dir(settings, LocalPackageDirOption, packages.local_dir);
    load_previous_mirror_choice(mirrors, settings, SiteOption.values());
    load_connection_settings(connection, settings);
    if (antivirus)
      ::antivirus().set_service(std::unique_ptr<ServiceControl>(new ScriptedService));
    {
      const CommandLineRequests requests = command_line_requests_from_options();
      Wizard wizard(options, packages, outcome, connection, mirrors, install_source, install_for, requests);
      wizard.desktop().set_shell_link(shell_link);
      wizard.run();
    }
    save_mirror_choice(mirrors, settings);
    save_connection_settings(connection, settings);
  }
  if (shell_link) {
    shell_link->Release();
    CoUninitialize();
  }
  Log(LogLevel::Plain) << "wizard ended" << end_log;
  the_log.exit(exit_status(outcome));
}
