// The environment every script and program the installer starts inherits: the installer's own
// environment cut down to the system's essentials, with the installed environment's root, search
// path and temporary directories added.
#pragma once

#include <string>
#include <vector>

// Where things are, as native paths with "\" separators.
struct ScriptEnvironmentPaths {
  std::string root;
  std::string bin;      // "/bin"
  std::string usr_sbin; // "/usr/sbin"
  std::string sbin;     // "/sbin"
  std::string tmp;      // "/tmp"
  std::string windows_directory;
  bool all_users = false;
};

// From the current "NAME=value" strings to the new ones: COMSPEC, PATH, WINDIR and every name
// beginning with SYSTEM or USER (any letter case) stay; entries whose name starts with "=" (the
// system's per-drive directories) stay as they are; everything else goes. Then ZELVANROOT,
// ZELVANFORALL ("-A" for all users only), PATH (the environment's binary directories, then only
// those old entries that lie in the Windows directory), SHELL, TEMP, TERM and TMP are set.
std::vector<std::string> script_environment(const std::vector<std::string> &current, const ScriptEnvironmentPaths &paths);

// Changes the installer's own environment once per process, so that every process it starts
// inherits it, and sets the script interpreters (Windows only; later calls do nothing). all_users:
// the run installs for all users.
void prepare_script_environment(bool all_users);
