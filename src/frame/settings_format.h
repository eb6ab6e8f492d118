// The text of the settings file: a name on a line of its own, followed by its value's lines, each
// indented by a tab or a blank. "#" starts a comment anywhere on a line.
#pragma once

#include <string>
#include <vector>

struct SettingsEntry {
  std::string name;
  std::string value; // lines joined with "\n"
};

// The entries in file order; a name may occur more than once. Blank value lines are dropped.
std::vector<SettingsEntry> parse_settings(const std::string &text);
// Every value line is written behind a tab; an empty value as a line holding only a tab.
std::string format_settings(const std::vector<SettingsEntry> &entries);
