// Whether a member that is not a directory may take its place under the root: an existing
// directory there would be moved out of the way, and with it everything below it.
#pragma once

#include <string>

class InstalledFileIndex;

// Why a file, link or other non-directory member of package may not be put at relative (its
// root-relative form): the name is one of the directories the installation keeps or lies above
// one, or another installed package lists files below it. Empty when nothing keeps it.
std::string kept_directory_reason(const std::string &relative, const std::string &package,
                                  const InstalledFileIndex &index);
