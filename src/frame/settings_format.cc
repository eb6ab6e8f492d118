#include "frame/settings_format.h"

namespace {

// Leading blanks and tabs, the comment and trailing white space go.
std::string trim(const std::string &line) {
  size_t begin = line.find_first_not_of(" \t");
  if (begin == std::string::npos)
    return std::string();
  size_t comment = line.find('#', begin);
  std::string text = line.substr(begin, comment == std::string::npos ? std::string::npos : comment - begin);
  size_t end = text.find_last_not_of(" \t\r\n");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Lines without their "\n"; a "\r" before it goes too, so files with Windows line ends read the
// same. Empty lines are left out.
std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    size_t stop = end > start && text[end - 1] == '\r' ? end - 1 : end;
    if (stop > start)
      lines.push_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return lines;
}

bool is_value_line(const std::string &line) { return line[0] == '\t' || line[0] == ' '; }

} // namespace

std::vector<SettingsEntry> parse_settings(const std::string &text) {
  std::vector<std::string> lines = split_lines(text);
  std::vector<SettingsEntry> entries;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name = trim(lines[i]);
    if (name.empty())
      continue;
    std::string value;
    bool first = true;
    while (i + 1 < lines.size() && is_value_line(lines[i + 1])) {
      std::string part = trim(lines[++i]);
      if (part.empty())
        continue;
      if (!first)
        value += '\n';
      value += part;
      first = false;
    }
    entries.push_back({name, value});
  }
  return entries;
}

std::string format_settings(const std::vector<SettingsEntry> &entries) {
  std::string text;
  for (const SettingsEntry &entry : entries) {
    text += entry.name + "\n";
    std::string value = entry.value + "\n";
    for (size_t start = 0; start < value.size();) {
      size_t end = value.find('\n', start) + 1;
      text += "\t" + value.substr(start, end - start);
      start = end;
    }
  }
  return text;
}
