// The line formats of the installed database. Format 2 starts with the header line
// "INSTALLED.DB 2"; format 1 (read only) has no header. Each record line is
// "name name-version.tar.bz2 0": the second word is a made-up archive name from which the version
// is read back, the third a size that is always 0 and never read.
#pragma once

#include <cstddef>
#include <optional>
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

// The version a record names: its file name with the package name and "-" cut from the front and
// the archive extensions from the end, so that any version reads back as it was written (a "-"
// followed by a digit may belong to the name, an epoch's ":" to the version). None when the file
// name is not made so.
std::optional<std::string> installed_record_version(const InstalledRecord &record);

// A line of the installed database that could not be read: its number (the first line is 1) and
// its text.
struct DamagedLine {
  size_t number;
  std::string text;
};

// How a damaged line is named to the user: its number and its text, quoted, with bytes that are
// not printable ASCII written as \xNN and a long text cut short.
std::string describe_damaged_line(const DamagedLine &line);

// The made-up archive name of a record: name + "-" + canonical_version + ".tar.bz2".
std::string installed_record_file_name(const std::string &name, const std::string &canonical_version);

// The record line of a package installed in canonical_version, with its "\n".
std::string installed_record_line(const std::string &name, const std::string &canonical_version);
