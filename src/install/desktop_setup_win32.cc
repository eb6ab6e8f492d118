#include "install/desktop_setup_win32.h"

#include <memory>

#include "frame/log.h"
#include "frame/messages.h"
#include "frame/utf8.h"
#include "install/start_batch.h"
#include "io/io_stream.h"
#include "io/long_path.h"
#include "io/mount.h"
#include "io/native_file.h"

namespace {

std::string root_file(const char *posix) { return windows_path(to_native_path(posix)); }

// Old or new, never half-written: the bytes go beside the file and are renamed over it.
bool write_file(const std::string &path, const void *bytes, size_t length, mode_t permissions) {
  const std::string url = "file://" + path, beside = url + ".tmp";
  std::unique_ptr<io_stream> file = io_stream::open(beside, "wb", permissions);
  bool written = file && file->write(bytes, length) == static_cast<int64_t>(length) && file->sync() == 0 &&
                 file->error() == 0;
  file.reset();
  if (written && io_stream::move(beside, url) == 0)
    return true;
  io_stream::remove(beside);
  Log(LogLevel::Plain) << "Cannot write " << path << end_log;
  return false;
}

// False when the program holds no such icon: its fatal box has been shown.
bool write_icon(const char *posix, const char *resource_name, HMODULE module) {
  std::wstring name;
  utf8_to_wide(resource_name, name);
  HRSRC found = FindResourceW(module, name.c_str(), L"FILE");
  if (!found) {
    system_error_box("FindResource failed", 0);
    return false;
  }
  HGLOBAL loaded = LoadResource(module, found);
  const void *bytes = loaded ? LockResource(loaded) : nullptr;
  const DWORD length = SizeofResource(module, found);
  if (!bytes) {
    system_error_box("LoadResource failed", 0);
    return false;
  }
  const std::string path = root_file(posix);
  if (!icon_file_kept(native_size(long_path(path))))
    write_file(path, bytes, length, 0644);
  return true;
}

} // namespace

bool start_batch_for_root(const std::string &root, std::string &text) {
  std::wstring wide, short_name(32768, L'\0');
  std::string short_root;
  if (utf8_to_wide(root, wide)) {
    const DWORD length = GetShortPathNameW(wide.c_str(), &short_name[0], static_cast<DWORD>(short_name.size()));
    if (length > 0 && length < short_name.size())
      short_root = wide_to_utf8(short_name.substr(0, length));
  }
  return start_batch_text(root, short_root, text);
}

namespace {

void write_start_batch() {
  const std::string path = root_file(kStartBatch);
  if (io_stream::exists("file://" + path))
    return;
  std::string text;
  if (!start_batch_for_root(windows_path(get_root_dir()), text)) {
    Log(LogLevel::Plain) << "Not writing " << path << ": a batch file cannot name the root " << get_root_dir()
                         << end_log;
    return;
  }
  write_file(path, text.data(), text.size(), 0755);
}

std::string folder_shortcut(const std::string &folder, const char *below, bool is_64bit) {
  if (folder.empty())
    return std::string();
  return shortcut_file(below ? windows_path_in(folder, below) : folder, shortcut_title(is_64bit));
}

} // namespace

std::string start_menu_shortcut(bool all_users, bool is_64bit) {
  return folder_shortcut(shortcut_folder(ShortcutFolder::programs, all_users), kStartMenuFolder, is_64bit);
}

std::string desktop_shortcut(bool all_users, bool is_64bit) {
  return folder_shortcut(shortcut_folder(ShortcutFolder::desktop, all_users), nullptr, is_64bit);
}

bool desktop_setup(bool start_menu, bool desktop, bool all_users, IShellLinkW *link, HMODULE icons, bool is_64bit) {
  if (get_root_dir().empty()) {
    Log(LogLevel::Plain) << "No install root: no icons, batch file or shortcuts" << end_log;
    return true;
  }
  ShortcutDetails details;
  details.title = shortcut_title(is_64bit);
  details.target = root_file(kTerminalProgram);
  details.arguments = kTerminalArguments;
  details.icon = root_file(kTerminalIcon);

  if (!write_icon(kRootIcon, kRootIconResource, icons) || !write_icon(kTerminalIcon, kTerminalIconResource, icons))
    return false;
  write_start_batch();

  ShellLinkSource links(link);
  if (start_menu) {
    const std::string programs = shortcut_folder(ShortcutFolder::programs, all_users);
    Log(LogLevel::Detail) << "Program directory for program link: " << programs << end_log;
    if (!programs.empty()) {
      details.folder = windows_path_in(programs, kStartMenuFolder);
      make_shortcut(links, details);
    }
  }
  if (desktop) {
    const std::string folder = shortcut_folder(ShortcutFolder::desktop, all_users);
    Log(LogLevel::Detail) << "Desktop directory for desktop link: " << folder << end_log;
    if (!folder.empty()) {
      details.folder = folder;
      make_shortcut(links, details);
    }
  }
  return true;
}
