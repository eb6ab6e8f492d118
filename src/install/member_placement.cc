#include "install/member_placement.h"

#include "install/installed_file_index.h"
#include "install/standard_dirs.h"

std::string kept_directory_reason(const std::string &relative, const std::string &package,
                                  const InstalledFileIndex &index) {
  if (holds_protected_directory(relative))
    return "the installation keeps that directory";
  if (index.holds_files_of_other(relative, package))
    return "another installed package has files in that directory";
  return std::string();
}
