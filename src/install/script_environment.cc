/*
 * Filters a list of environment strings and adds the ones that scripts need, working on strings
 * alone without touching the process. One pass sorts the old entries: some are copied, PATH is
 * only remembered because its value is rebuilt, and the rest are dropped. The new entries follow,
 * with what survives of the old PATH at the end of the new one.
 */
#include "install/script_environment.h"

#include "frame/text.h"

namespace {

bool name_is(const std::string &name, const char *wanted) { return casecompare(name, wanted) == 0; }

bool name_begins(const std::string &name, const char *prefix) {
  const std::string p(prefix);
  return name.size() >= p.size() && casecompare(name, p, p.size()) == 0;
}

bool kept_name(const std::string &name) {
  return name_is(name, "comspec") || name_is(name, "path") || name_is(name, "windir") || name_begins(name, "system") ||
         name_begins(name, "user");
}

// The old search path's entries inside the Windows directory, each led by ";".
std::string windows_path_entries(const std::string &old_path, std::string windows_directory) {
  if (windows_directory.empty())
    return std::string();
  // The closing backslash keeps "C:\WindowsOld" from counting as inside "C:\Windows"; bare,
  // without it, still matches the directory itself.
  if (windows_directory.back() != '\\')
    windows_directory += '\\';
  const std::string bare = windows_directory.substr(0, windows_directory.size() - 1);
  std::string kept;
  size_t start = 0;
  // With "C:\Windows", the path "C:\Tools;C:\Windows\system32;c:\windows" gives
  // ";C:\Windows\system32;c:\windows". An empty element matches neither test and is dropped.
  while (start <= old_path.size()) {
    size_t end = old_path.find(';', start);
    if (end == std::string::npos)
      end = old_path.size();
    const std::string element = old_path.substr(start, end - start);
    if (name_begins(element, windows_directory.c_str()) || name_is(element, bare.c_str()))
      kept += ";" + element;
    start = end + 1;
  }
  return kept;
}

} // namespace

std::vector<std::string> script_environment(const std::vector<std::string> &current, const ScriptEnvironmentPaths &paths) {
  std::vector<std::string> result;
  std::string old_path;
  for (const std::string &variable : current) {
    // An empty string is harmless here: the search finds nothing and the name comes out empty.
    const size_t equals = variable.find('=', 1);
    const std::string name = variable.substr(0, equals);
    if (variable.empty())
      continue;
    if (variable[0] == '=') {
      result.push_back(variable);
      continue;
    }
    // This must come before kept_name, which accepts PATH too and would copy the old value next to
    // the rebuilt one.
    if (name_is(name, "path")) {
      old_path = equals == std::string::npos ? std::string() : variable.substr(equals + 1);
      continue;
    }
    if (kept_name(name))
      result.push_back(variable);
  }
  result.push_back("ZELVANROOT=" + paths.root);
  if (paths.all_users)
    result.push_back("ZELVANFORALL=-A");
  result.push_back("PATH=" + paths.bin + ";" + paths.usr_sbin + ";" + paths.sbin +
                   windows_path_entries(old_path, paths.windows_directory));
  result.push_back("SHELL=/bin/bash");
  result.push_back("TEMP=" + paths.tmp);
  result.push_back("TERM=dumb");
  result.push_back("TMP=/tmp");
  return result;
}
