#include "gui/local_dir_page_win32.h"

#include <shlobj.h>

#include "catalogue/local_scan.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/page_numbers.h"
#include "frame/package_target.h"
#include "frame/run_options.h"
#include "frame/settings.h"
#include "frame/system.h"
#include "frame/user_interface.h"
#include "frame/utf8.h"
#include "gui/dialog_helpers_win32.h"
#include "gui/directory_probe_win32.h"
#include "gui/directory_pages.h"
#include "gui/folder_browser_win32.h"
#include "gui/progress_page_win32.h"
#include "gui/prop_sheet_win32.h"
#include "gui/unattended_end.h"
#include "io/mount.h"
#include "packages/install_source.h"

namespace {

const PageLayoutRule kLocalDirRules[] = {{570, Stretch, Stay}, {540, Stretch, Stay}, {539, Move, Stay}, {0, Stay, Stay}};

class SystemLocalDir : public LocalDirSystem {
public:
  // is_64bit: the architecture whose catalogue a scan looks for.
  explicit SystemLocalDir(bool is_64bit) : is_64bit_(is_64bit) {}
  Probe probe(const std::string &path) override { return probe_directory(path); }
  bool make_directories(const std::string &path, mode_t permissions) override {
    return ::make_directories(true, path, permissions) == 0;
  }
  bool scan(const std::string &path) override { return scan_local_directory(path, is_64bit_); }
  std::string error_text(unsigned long error) override { return system_error_text(error); }

private:
  const bool is_64bit_;
};

// A directory typed without its drive would be taken relative to whatever directory is current
// when it is used; it is fixed here against the one current now.
std::string absolute_directory(const std::string &path) {
  std::wstring wide;
  if (path.empty() || is_absolute_path(path) || !utf8_to_wide(path, wide))
    return path;
  DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0)
    return path;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(wide.c_str(), length, &full[0], nullptr);
  if (length == 0 || length >= full.size())
    return path;
  full.resize(length);
  return wide_to_utf8(full);
}

std::string string_text(msg::Id number) {
  std::string text;
  system_load_string(number, text);
  return text;
}

void browse(HWND page) {
  // Only directories are made here; nothing is scanned.
  SystemLocalDir system(true);
  FolderBrowser browser;
  if (install_source == local_install) {
    browser.title = "Select local package directory";
    browser.flags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  } else {
    browser.title = "Select download directory";
    browser.flags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_VALIDATE;
    browser.create_typed = [page, &system](const std::string &path) {
      return create_local_directory(system, path);
    };
  }
  // The directory as typed so far.
  browser.start = control_text(page, 540);
  const std::string chosen = browse_for_folder(page, browser);
  if (!chosen.empty())
    set_control_text(page, 540, chosen);
}

BOOL command_hook(HWND page, int control, HWND, UINT code) {
  if (control == 539 && code == BN_CLICKED)
    browse(page);
  return FALSE;
}

} // namespace

LocalDirPage::LocalDirPage(const RunOptions &options, PackageTarget &packages)
    : options_(options), packages_(packages) {
  add_layout(kLocalDirRules);
}

bool LocalDirPage::create() { return create_page(command_hook, 209); }

void LocalDirPage::handle_activate() {
  set_control_text(window(), 588,
                   string_text(install_source == local_install ? msg::local_dir_help : msg::download_dir_help));
  set_control_text(window(), 540, packages_.local_dir);
}

int LocalDirPage::handle_back() {
  packages_.local_dir = control_text(window(), 540);
  return 0;
}

int LocalDirPage::handle_next() {
  std::string &local_dir = packages_.local_dir;
  local_dir = absolute_directory(strip_trailing_separators(control_text(window(), 540)));
  SettingsStore::instance().set("last-cache", local_dir);
  SystemLocalDir system(packages_.is_64bit);
  const std::string log_problem =
      move_log_files(dynamic_cast<LogFile &>(LogSingleton::GetInstance()), system, install_source, local_dir,
                     options_.starting_directory);
  Log(LogLevel::Plain) << "Selected local directory: " << local_dir << end_log;
  if (!log_problem.empty()) {
    refusal_ = log_problem + "; the logs are in " + options_.starting_directory;
    text_box("note", "The install root cannot be used: " + refusal_ + ".", kBoxCaption,
             MB_OK | MB_ICONERROR);
    return -1;
  }
  refusal_.clear();
  int task = 0;
  const int next = local_dir_next(system, local_dir, install_source, packages_.is_64bit, task, refusal_,
                                  owner()->outcome());
  if (next == kProgressPage)
    progress_page().set_progress_task(task);
  return next;
}

int LocalDirPage::handle_unattended() {
  const int next = handle_next();
  if (next == -1 && unattended_mode() == 1)
    end_unattended_run(owner()->outcome(), refusal_);
  return next;
}
