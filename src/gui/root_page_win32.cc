/*
 * Runs the wizard page that picks the install root and whom it is installed for, and checks that
 * choice before the run may go on. The page starts from the root the mount table gives. store()
 * reads the controls back on both Back and Next; Next then hands the choice to check_root, which
 * is given SystemRoot for its work on the disk, and claims the root only once it has passed. An
 * unattended run takes the same path as Next and, in mode 1, ends with the refusal text when the
 * root is turned down.
 */
#include "gui/root_page_win32.h"

#include <shlobj.h>

#include "frame/log.h"
#include "frame/messages.h"
#include "frame/package_target.h"
#include "frame/program_options.h"
#include "frame/startup.h"
#include "frame/system.h"
#include "frame/user_interface.h"
#include "frame/utf8.h"
#include "gui/dialog_helpers_win32.h"
#include "gui/directory_probe_win32.h"
#include "gui/directory_pages.h"
#include "gui/folder_browser_win32.h"
#include "gui/root_lock.h"
#include "gui/prop_sheet_win32.h"
#include "gui/unattended_end.h"
#include "io/long_path.h"
#include "io/mount.h"
#include "packages/install_source.h"

namespace {

const PageLayoutRule kRootRules[] = {{563, Stretch, Stay}, {503, Stretch, Stay}, {504, Move, Stay},
                                     {564, Stretch, Stretch}, {525, Stay, Stay}, {565, Stretch, Stay},
                                     {526, Stay, Move},     {566, Stretch, Move}, {0, Stay, Stay}};
const int kInstallFor[] = {525, 526, 0};

// pe_image_width asks for the bytes it wants by offset and length, so the whole library need not
// be loaded. A file that cannot be opened gives unknown, which sends installed_target_width on to
// the program.
ImageWidth library_width(const std::string &path) {
  const std::wstring name = long_path(path);
  HANDLE file = name.empty() ? INVALID_HANDLE_VALUE
                             : CreateFileW(name.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return ImageWidth::unknown;
  const ImageWidth width = pe_image_width([file](uint64_t offset, void *buffer, size_t length) -> size_t {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD got = 0;
    // Each call seeks first, as the offsets need not follow on from one another. A failed seek or
    // read counts as 0 bytes.
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ||
        !ReadFile(file, buffer, static_cast<DWORD>(length), &got, nullptr))
      return 0;
    return got;
  });
  CloseHandle(file);
  return width;
}

// GetBinaryTypeW judges executables and fails for a DLL, so the library needs library_width
// instead. Failure is unknown; a program of another kind, such as a 16-bit one, is other, because
// it was recognised.
ImageWidth program_width(const std::string &path) {
  std::wstring name;
  DWORD type = 0;
  if (!utf8_to_wide(path, name) || !GetBinaryTypeW(name.c_str(), &type))
    return ImageWidth::unknown;
  switch (type) {
  case SCS_32BIT_BINARY:
    return ImageWidth::bits32;
  case SCS_64BIT_BINARY:
    return ImageWidth::bits64;
  default:
    return ImageWidth::other;
  }
}

class SystemRoot : public RootSystem {
public:
  Probe probe(const std::string &path) override { return probe_directory(path); }
  // GetDriveTypeW needs the trailing backslash: for "C:" it is asked about "C:\".
  bool drive_exists(const std::string &drive) override {
    std::wstring name;
    return utf8_to_wide(drive + "\\", name) && GetDriveTypeW(name.c_str()) != DRIVE_NO_ROOT_DIR;
  }
  unsigned long make_directory(const std::string &path) override {
    const std::wstring name = long_path(path);
    return !name.empty() && CreateDirectoryW(name.c_str(), nullptr) ? 0 : GetLastError();
  }
  // RemoveDirectoryW takes away only an empty directory, so one that has gained content stays. A
  // failure is not reported.
  void remove_directory(const std::string &path) override {
    const std::wstring name = long_path(path);
    if (!name.empty())
      RemoveDirectoryW(name.c_str());
  }
  // A file made and dropped again, as the install will make files there: access lists and
  // read-only file systems answer only that way.
  unsigned long write_test(const std::string &directory) override {
    // A name already taken says nothing about access, so the next attempt number is tried.
    // Attempts 0 to 10 make at most eleven names; any other error is returned at once.
    for (unsigned attempt = 0;; ++attempt) {
      const std::wstring name =
          long_path(path_in_directory(directory, "zelvan-setup-write-test-" + std::to_string(GetTickCount64()) + "-" +
                                                     std::to_string(attempt)));
      if (name.empty())
        return ERROR_INVALID_NAME;
      // CREATE_NEW never opens a file that is already there, so the delete on close can only
      // remove the one made here.
      HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_BACKUP_SEMANTICS,
                                nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return 0;
      }
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS || attempt == 10)
        return error;
    }
  }
  std::string error_text(unsigned long error) override { return system_error_text(error); }
};

} // namespace

ImageWidth installed_target_width(const std::string &root) {
  const ImageWidth width = library_width(path_in_directory(root, kTargetLibrary));
  // Only unknown leads on to the program; a library read as other settles the answer.
  return width != ImageWidth::unknown ? width : program_width(path_in_directory(root, kTargetProgram));
}

RootPage::RootPage(int &install_for, const PackageTarget &packages) : install_for_(install_for), packages_(packages) {
  add_layout(kRootRules);
}

bool RootPage::is_wanted() const { return install_source != download_only; }

void RootPage::handle_init() {
  // A table read here tells whom its root is installed for; one read before this page already told
  // the run.
  if (!RootOption.value().empty()) {
    read_mounts(strip_trailing_separators(RootOption), packages_.is_64bit);
    install_for_ = root_install_for();
  }
  // Neither the option nor an earlier read gave a root, so the table is read with an empty one.
  if (get_root_dir().empty()) {
    read_mounts("", packages_.is_64bit);
    install_for_ = root_install_for();
  }
  // Taken before store() can change the table's root; handle_next hands it to check_root beside
  // the root chosen.
  starting_root_ = get_root_dir();
  check_radio(window(), kInstallFor, install_for_);
  set_control_text(window(), 503, starting_root_);
}

// Only the browse button 504 acts, and an empty result from it leaves the box as it was. The box
// and the radio buttons are just claimed here, since store() reads them when the page is left.
bool RootPage::handle_command(int control, HWND, int code) {
  if (control == 504) {
    if (code == BN_CLICKED) {
      FolderBrowser browser;
      browser.title = "Select an installation root directory";
      browser.flags = BIF_RETURNONLYFSDIRS;
      browser.start = get_root_dir();
      const std::string chosen = browse_for_folder(window(), browser);
      if (!chosen.empty())
        set_control_text(window(), 503, chosen);
    }
    return true;
  }
  return control == 503 || control == 525 || control == 526;
}

// The table is read before the choice is settled, because the fallback root_install_for() speaks
// for the table read last. A checked button wins over it.
void RootPage::store() {
  const std::string root = strip_trailing_separators(control_text(window(), 503));
  read_mounts(root, packages_.is_64bit);
  const int checked = checked_radio(window(), kInstallFor);
  install_for_ = checked ? checked : root_install_for();
}

int RootPage::handle_back() {
  store();
  return 0;
}

int RootPage::handle_next() {
  store();
  RootChoice choice;
  // The box's text rather than the table's root: an empty box reads the registry's or the default
  // root, which nobody chose here.
  choice.root = strip_trailing_separators(control_text(window(), 503));
  choice.starting_root = starting_root_;
  choice.install_for = install_for_;
  choice.is_64bit = packages_.is_64bit;
  // handle_unattended reports this text, so a reason left by an earlier try must not remain.
  refusal_.clear();
  SystemRoot system;
  const int next =
      check_root(choice, system, [&choice] { return installed_target_width(choice.root); }, refusal_);
  // Claimed last, so a refused root neither takes a lock nor gives up one held from an earlier
  // Next.
  if (next == 0 && !claim_install_root(choice.root)) {
    text_box("error",
             "Another Zelvan Setup is working on " + choice.root + ".\nLet it finish, then start this one again.",
             kBoxCaption, MB_OK | MB_ICONERROR);
    Log(LogLevel::Plain) << "Another run holds the install root " << choice.root << "; ending" << end_log;
    LogSingleton::GetInstance().exit(1);
  }
  return next;
}

int RootPage::handle_unattended() {
  const int next = handle_next();
  if (next == -1 && unattended_mode() == 1)
    end_unattended_run(owner()->outcome(), refusal_);
  return next;
}
