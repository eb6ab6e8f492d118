// Shortcut files (.lnk) through the shell-link object and its persist-file interface, and the
// shell folders they go into. All names are UTF-8 and reach the shell in their wide form.
#pragma once

#include <windows.h>
#include <shobjidl.h>

#include <string>

// Creates the shell-link object (in-process server); COM must be initialised on the thread.
HRESULT create_shell_link(IShellLinkW **link);

// The shell-link object shortcuts are made with: the one given (the wizard run's, not owned), or
// else one made on first use, initialising COM on the calling thread if it was not; both are
// released again when this goes.
class ShellLinkSource {
public:
  explicit ShellLinkSource(IShellLinkW *given = nullptr) : link_(given) {}
  ~ShellLinkSource();
  ShellLinkSource(const ShellLinkSource &) = delete;
  ShellLinkSource &operator=(const ShellLinkSource &) = delete;
  // nullptr when none could be made (logged once).
  IShellLinkW *get();

private:
  IShellLinkW *link_;
  bool tried_ = false;
  bool owned_ = false;
  bool com_initialised_ = false;
};

struct ShortcutDetails {
  std::string folder;
  std::string title;
  std::string target;
  std::string arguments;
  std::string icon; // used at index 0
};

enum class ShortcutResult { made, exists, failed };

// Makes folder\title.lnk (and the folders it needs) unless that file is there already; failures
// are logged.
ShortcutResult make_shortcut(ShellLinkSource &links, const ShortcutDetails &details);

enum class ShortcutFolder { programs, desktop };
// The start menu's programs folder or the desktop folder, of all users or of the current user;
// empty (and logged) when the system names none.
std::string shortcut_folder(ShortcutFolder which, bool all_users);
