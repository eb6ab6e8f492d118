// The line formats of the installed database. Format 2 starts with the header line
// "INSTALLED.DB 2"; format 1 (read only) has no header. Each record line is
// "name name-version.tar.bz2 0": the second word is a made-up archive name from which the version
// is read back, the third a size that is always 0 and never read.
#pragma once

#include <string>

extern const char *const kInstalledDbHeader;

// 2 when the first word is "INSTALLED.DB" (any letter case) followed by the number 2, else 1.
int installed_db_format(const std::string &first_line);

struct InstalledRecord {
  std::string name;
  std::string file_name;
};

// The first two blank-separated words of a record line; false when there are fewer.
bool split_installed_record(const std::string &line, InstalledRecord &record);

// The record line of a package installed in canonical_version, with its "\n".
std::string installed_record_line(const std::string &name, const std::string &canonical_version);
