/*
 * Swaps the process's environment for the one scripts should see. A snapshot of the current
 * strings goes through script_environment, and replace_environment then applies the result to the
 * process. The paths of the two interpreters are filled in last, for building command lines later.
 */
#include "install/script_environment.h"

#include <windows.h>

#include "frame/utf8.h"
#include "install/script.h"
#include "install/system_directories.h"
#include "io/mount.h"

namespace {

std::vector<std::string> current_environment() {
  std::vector<std::string> variables;
  wchar_t *block = GetEnvironmentStringsW();
  if (!block)
    return variables;
  // The block is a run of NUL-ended strings closed by an empty one, so each step passes one string
  // and its NUL.
  for (const wchar_t *p = block; *p; p += wcslen(p) + 1)
    variables.push_back(wide_to_utf8(p));
  FreeEnvironmentStringsW(block);
  return variables;
}

std::wstring wide(const std::string &text) {
  std::wstring result;
  utf8_to_wide(text, result);
  return result;
}

// Sets the process's environment to exactly the given strings.
void replace_environment(const std::vector<std::string> &current, const std::vector<std::string> &wanted) {
  // All named variables go first, since setting only the wanted ones would leave the dropped ones
  // in place. Both loops pass over entries that begin with "=", so those stay untouched in the
  // process.
  for (const std::string &variable : current) {
    const size_t equals = variable.find('=', 1);
    if (variable.empty() || variable[0] == '=' || equals == std::string::npos)
      continue;
    SetEnvironmentVariableW(wide(variable.substr(0, equals)).c_str(), nullptr);
  }
  for (const std::string &variable : wanted) {
    const size_t equals = variable.find('=', 1);
    if (variable[0] == '=' || equals == std::string::npos)
      continue;
    SetEnvironmentVariableW(wide(variable.substr(0, equals)).c_str(), wide(variable.substr(equals + 1)).c_str());
  }
}

} // namespace

void prepare_script_environment(bool all_users) {
  static bool prepared = false;
  if (prepared)
    return;
  prepared = true;
  ScriptEnvironmentPaths paths;
  paths.root = get_root_dir();
  paths.bin = to_native_backslash_path("/bin");
  paths.usr_sbin = to_native_backslash_path("/usr/sbin");
  paths.sbin = to_native_backslash_path("/sbin");
  paths.tmp = to_native_backslash_path("/tmp");
  paths.windows_directory = windows_directory();
  paths.all_users = all_users;
  // One snapshot serves both as the source of the kept entries and as the list of names to delete,
  // so it is taken before anything changes.
  const std::vector<std::string> current = current_environment();
  replace_environment(current, script_environment(current, paths));
  ScriptInterpreters &interpreters = script_interpreters();
  interpreters.shell = to_native_backslash_path("/bin/bash.exe");
  interpreters.batch = system_directory() + "\\cmd.exe";
}
