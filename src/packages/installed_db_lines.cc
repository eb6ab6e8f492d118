/*
 * Parses and builds single lines of the installed database without touching the file itself. A
 * record is split into its words first, and installed_record_version then cuts the version out of
 * the file name, undoing what installed_record_file_name put together. describe_damaged_line
 * renders a line that failed these steps.
 */
#include "packages/installed_db_lines.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame/text.h"
#include "io/filename.h"

const char *const kInstalledDbHeader = "INSTALLED.DB 2";

namespace {

// Enough of a damaged line to recognise it by.
const size_t kShownLineLength = 80;

// Up to count leading blank-separated words of line.
std::vector<std::string> leading_words(const std::string &line, size_t count) {
  // Holds fewer than count words when the line runs out, which callers detect by its size; words
  // beyond count are ignored.
  std::vector<std::string> words;
  size_t at = 0;
  while (words.size() < count) {
    while (at < line.size() && is_space(line[at]))
      ++at;
    if (at == line.size())
      break;
    size_t end = at;
    while (end < line.size() && !is_space(line[end]))
      ++end;
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The decimal number at the start of word (an optional sign, then digits), as a C reader of
// numbers takes it; false when the word does not start with one.
bool leading_number(const std::string &word, long &number) {
  const char *start = word.c_str();
  char *end = nullptr;
  number = std::strtol(start, &end, 10);
  // strtol leaves end at start when it found no digits. Text after the number is accepted, so "2x"
  // gives 2.
  return end != start;
}

} // namespace

int installed_db_format(const std::string &first_line) {
  std::vector<std::string> words = leading_words(first_line, 2);
  long number = 0;
  if (words.size() == 2 && casecompare(words[0], "INSTALLED.DB") == 0 && leading_number(words[1], number) &&
      number == 2)
    return 2;
  return 1;
}

bool split_installed_record(const std::string &line, InstalledRecord &record) {
  std::vector<std::string> words = leading_words(line, 2);
  if (words.size() < 2)
    return false;
  record.name = words[0];
  record.file_name = words[1];
  return true;
}

std::optional<std::string> installed_record_version(const InstalledRecord &record) {
  const std::string &file = record.file_name;
  // The known name fixes where the version starts, so dashes in either part do no harm: for name
  // "foo-2" and file "foo-2-1.0-1.tar.bz2", start is 6, the extension begins at 11 and the version
  // is "1.0-1".
  const size_t start = record.name.size() + 1;
  if (file.compare(0, start, record.name + "-") != 0)
    return std::nullopt;
  const std::optional<size_t> extension = archive_extension_start(file);
  // An extension beginning before start would make the length below wrap around, as both are
  // unsigned.
  if (!extension || *extension < start)
    return std::nullopt;
  return file.substr(start, *extension - start);
}

std::string describe_damaged_line(const DamagedLine &line) {
  std::string shown;
  // The limit counts bytes of the line, not characters shown: 80 escaped bytes take 320
  // characters.
  for (size_t i = 0; i < line.text.size() && i < kShownLineLength; ++i) {
    const unsigned char c = static_cast<unsigned char>(line.text[i]);
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
    } else {
      // Room for the backslash, "x", two hex digits and the terminating null; c is unsigned, so it
      // never needs more digits.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
    }
  }
  if (line.text.size() > kShownLineLength)
    shown += "...";
  return "line " + std::to_string(line.number) + " (\"" + shown + "\")";
}

std::string installed_record_file_name(const std::string &name, const std::string &canonical_version) {
  return name + "-" + canonical_version + ".tar.bz2";
}

std::string installed_record_line(const std::string &name, const std::string &canonical_version) {
  return name + " " + installed_record_file_name(name, canonical_version) + " 0\n";
}
