// What removing one installed package does to the disk, decided from its file list before
// anything is touched: which files go, which directories are tried afterwards, and which list
// entries are left alone and why.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct RemovalPlan {
  // Root-relative names of the files to delete, in list order; each also takes a shortcut beside
  // it named the same plus ".lnk".
  std::vector<std::string> files;
  // Root-relative directories that may have become empty, every one before its parents.
  std::vector<std::string> directories;
  // List entries that could leave the root; never touched.
  std::vector<std::string> refused;
  // Files another installed package lists as well; they stay.
  std::vector<std::string> shared;
};

// listed_elsewhere tells whether another installed package lists a root-relative name. Entries are
// taken in their root-relative form (install/member_names.h), as extraction wrote them. Directory
// entries (ending in "/") add only themselves to the directories; the root, the standard
// directories and the installer's own ones under "etc" are never among them.
RemovalPlan plan_removal(const std::vector<std::string> &list,
                         const std::function<bool(const std::string &)> &listed_elsewhere);
