#include "packages/installed_db_lines.h"

#include <cstdlib>
#include <vector>

#include "frame/text.h"

const char *const kInstalledDbHeader = "INSTALLED.DB 2";

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Up to count leading blank-separated words of line.
std::vector<std::string> leading_words(const std::string &line, size_t count) {
  std::vector<std::string> words;
  size_t at = 0;
  while (words.size() < count) {
    while (at < line.size() && is_blank(line[at]))
      ++at;
    if (at == line.size())
      break;
    size_t end = at;
    while (end < line.size() && !is_blank(line[end]))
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

std::string installed_record_line(const std::string &name, const std::string &canonical_version) {
  return name + " " + name + "-" + canonical_version + ".tar.bz2 0\n";
}
