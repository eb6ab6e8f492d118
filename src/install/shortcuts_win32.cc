/*
 * Writes shortcut files through one shell-link object that is reused from shortcut to shortcut,
 * and looks up the folders they belong in. ShellLinkSource hands out that object, creating it and
 * starting COM only when none was given. make_shortcut sets all its properties anew and saves it
 * through IPersistFile. Failures are logged with the HRESULT in hexadecimal.
 */
#include "install/shortcuts_win32.h"

#include <shlobj.h>
#include <knownfolders.h>

#include <cstdio>

#include "frame/log.h"
#include "frame/utf8.h"
#include "install/desktop_setup.h"
#include "io/io_stream.h"
#include "io/long_path.h"

namespace {

// The cast prints the signed HRESULT as its bit pattern, so E_FAIL reads "0x80004005". That is ten
// characters and a NUL, within the 16 of the buffer.
std::string hresult_text(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
  return text;
}

// Text that cannot be converted comes back empty, which make_shortcut takes as a sign of invalid
// UTF-8.
std::wstring wide(const std::string &text) {
  std::wstring out;
  if (!utf8_to_wide(text, out))
    out.clear();
  return out;
}

// Paths too long for the classic limit go to the shell in their long form.
std::wstring wide_file_name(const std::string &path) {
  std::wstring name = wide(path);
  // MAX_PATH (260) counts the closing NUL, so 259 characters still fit and 260 already need the
  // long form.
  if (name.size() >= MAX_PATH)
    name = long_path(path);
  return name;
}

// Releases an interface when the scope ends.
template <typename T> struct Released {
  T *pointer = nullptr;
  ~Released() {
    if (pointer)
      pointer->Release();
  }
};

} // namespace

HRESULT create_shell_link(IShellLinkW **link) {
  *link = nullptr;
  return CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                          reinterpret_cast<void **>(link));
}

// The link must be released before CoUninitialize, which may unload the server that implements it.
// A link that was given is left alone, as owned_ is set only for one made in get().
ShellLinkSource::~ShellLinkSource() {
  if (owned_ && link_)
    link_->Release();
  if (com_initialised_)
    CoUninitialize();
}

IShellLinkW *ShellLinkSource::get() {
  // A given link returns here before COM is touched. After a failed attempt tried_ makes later
  // calls return nullptr at once, so neither the creation nor its log line is repeated.
  if (link_ || tried_)
    return link_;
  tried_ = true;
  // S_FALSE (initialised already) must be balanced as well; a thread in the multithreaded
  // apartment (RPC_E_CHANGED_MODE) can still create the object.
  com_initialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  const HRESULT made = create_shell_link(&link_);
  if (FAILED(made) || !link_) {
    Log(LogLevel::Plain) << "Cannot create the shell-link object (" << hresult_text(made)
                         << "): no shortcuts are made" << end_log;
    link_ = nullptr;
    return nullptr;
  }
  owned_ = true;
  return link_;
}

ShortcutResult make_shortcut(ShellLinkSource &links, const ShortcutDetails &details) {
  const std::string name = shortcut_file(details.folder, details.title);
  const std::string url = "file://" + name;
  // An existing shortcut is left as it is, and the check comes before any folder or link object is
  // made.
  if (io_stream::exists(url))
    return ShortcutResult::exists;
  Log(LogLevel::Detail) << "make_link " << name << ", " << details.title << ", " << details.target << end_log;
  if (io_stream::mkpath_p(PATH_TO_FILE, url, 0) != 0) {
    Log(LogLevel::Plain) << "Cannot create the folder for shortcut " << name << end_log;
    return ShortcutResult::failed;
  }
  Log(LogLevel::Detail) << "make_link_2 (" << details.target << ", " << details.arguments << ", " << details.icon << ", "
                        << name << ")" << end_log;
  IShellLinkW *link = links.get();
  if (!link)
    return ShortcutResult::failed;

  const std::wstring target = wide(details.target), arguments = wide(details.arguments), icon = wide(details.icon);
  const std::wstring file = wide_file_name(name);
  if (target.empty() || icon.empty() || file.empty()) {
    Log(LogLevel::Plain) << "Cannot make shortcut " << name << ": a name is not valid UTF-8" << end_log;
    return ShortcutResult::failed;
  }
  // Each call runs only if the one before it succeeded, so on failure step names the call that
  // produced result.
  const char *step = "SetPath";
  HRESULT result = link->SetPath(target.c_str());
  if (SUCCEEDED(result)) {
    step = "SetArguments";
    // Set even when empty, because the shared link would otherwise keep the arguments of the
    // previous shortcut.
    result = link->SetArguments(arguments.c_str());
  }
  if (SUCCEEDED(result)) {
    step = "SetIconLocation";
    result = link->SetIconLocation(icon.c_str(), 0);
  }
  // Released at the end of the function on success and failure alike; the pointer stays null if an
  // earlier step failed.
  Released<IPersistFile> persist;
  if (SUCCEEDED(result)) {
    step = "QueryInterface(IPersistFile)";
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist.pointer));
  }
  if (SUCCEEDED(result)) {
    step = "Save";
    result = persist.pointer->Save(file.c_str(), TRUE);
  }
  if (FAILED(result)) {
    Log(LogLevel::Plain) << "Cannot make shortcut " << name << ": " << step << " failed with " << hresult_text(result)
                         << end_log;
    return ShortcutResult::failed;
  }
  return ShortcutResult::made;
}

std::string shortcut_folder(ShortcutFolder which, bool all_users) {
  const KNOWNFOLDERID &id = which == ShortcutFolder::programs
                                ? (all_users ? FOLDERID_CommonPrograms : FOLDERID_Programs)
                                : (all_users ? FOLDERID_PublicDesktop : FOLDERID_Desktop);
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  std::string folder;
  if (SUCCEEDED(result) && path)
    folder = wide_to_utf8(path);
  // The string is the caller's to free whether or not the call succeeded, and freeing null does
  // nothing. The folder name has been copied out by now.
  CoTaskMemFree(path);
  if (folder.empty())
    Log(LogLevel::Plain) << "Cannot find the " << (all_users ? "all users' " : "user's ")
                         << (which == ShortcutFolder::programs ? "start menu programs" : "desktop") << " folder ("
                         << hresult_text(result) << ")" << end_log;
  return folder;
}
