/*
 * Holds the table of standard directories and answers whether a directory is one that must stay or
 * has one below it. Both questions bring the name into the same form as a list built once from the
 * table and the installer's own directories, then search it.
 */
#include "install/standard_dirs.h"

#include <vector>

#include "frame/name_case.h"

// Listed parents precede their children, as "/usr" does "/usr/local" and "/usr/local/bin". Mode
// 01777 lets everyone write, with the sticky bit limiting who may delete.
const StandardDir kStandardDirs[17] = {
    {"/bin", 0755},           {"/home", 01777},          {"/etc", 0755},           {"/lib", 0755},
    {"/tmp", 01777},          {"/usr", 0755},            {"/usr/bin", 0755},       {"/usr/lib", 0755},
    {"/usr/src", 0755},       {"/usr/local", 0755},      {"/usr/local/bin", 0755}, {"/usr/local/etc", 0755},
    {"/usr/local/lib", 0755}, {"/usr/tmp", 01777},       {"/var/log", 01777},      {"/var/run", 01777},
    {"/var/tmp", 01777},
};

namespace {

// A root-relative directory as the protected ones are compared with it.
std::string comparable(std::string relative) {
  while (!relative.empty() && relative.back() == '/')
    relative.pop_back();
  return upcase_name(relative);
}

const std::vector<std::string> &protected_directories() {
  static const std::vector<std::string> directories = [] {
    std::vector<std::string> made;
    // Skipping the first character turns "/usr/bin" into the root-relative "usr/bin".
    for (const StandardDir &dir : kStandardDirs)
      made.push_back(comparable(dir.path + 1));
    for (const char *own : {"etc/setup", "etc/postinstall", "etc/preremove"})
      made.push_back(comparable(own));
    return made;
  }();
  return directories;
}

} // namespace

bool is_protected_directory(const std::string &relative) {
  const std::string name = comparable(relative);
  for (const std::string &directory : protected_directories())
    if (directory == name)
      return true;
  return false;
}

bool holds_protected_directory(const std::string &relative) {
  const std::string name = comparable(relative);
  if (name.empty())
    return true;
  // The added "/" limits the match to whole components: "var" is found above "var/log", but "us"
  // is not above "usr".
  for (const std::string &directory : protected_directories())
    if (directory == name || directory.compare(0, name.size() + 1, name + "/") == 0)
      return true;
  return false;
}
