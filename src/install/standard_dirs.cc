#include "install/standard_dirs.h"

#include "frame/text.h"

const StandardDir kStandardDirs[17] = {
    {"/bin", 0755},           {"/home", 01777},          {"/etc", 0755},           {"/lib", 0755},
    {"/tmp", 01777},          {"/usr", 0755},            {"/usr/bin", 0755},       {"/usr/lib", 0755},
    {"/usr/src", 0755},       {"/usr/local", 0755},      {"/usr/local/bin", 0755}, {"/usr/local/etc", 0755},
    {"/usr/local/lib", 0755}, {"/usr/tmp", 01777},       {"/var/log", 01777},      {"/var/run", 01777},
    {"/var/tmp", 01777},
};

bool is_protected_directory(const std::string &relative) {
  std::string name = relative;
  while (!name.empty() && name.back() == '/')
    name.pop_back();
  for (const StandardDir &dir : kStandardDirs)
    if (casecompare(name, dir.path + 1) == 0)
      return true;
  for (const char *own : {"etc/setup", "etc/postinstall", "etc/preremove"})
    if (casecompare(name, own) == 0)
      return true;
  return false;
}
