// The last page's decisions: which boxes start checked, the texts of a download-only run, and
// the status line made from the closing message.
#pragma once

#include <string>

// The check boxes; a choice holds its box's number when wanted, else 0.
const int kDesktopBox = 537;
const int kStartMenuBox = 538;

struct DesktopChoices {
  int desktop = 0;
  int start_menu = 0;
};

struct DesktopDefaults {
  bool no_shortcuts = false;
  bool no_startmenu = false;
  bool no_desktop = false;
  bool download_only = false;
  // Whether each shortcut file is there already.
  bool start_menu_link_exists = false;
  bool desktop_link_exists = false;
};

// A box starts checked unless an option or a download-only run says no, or its shortcut is
// there already (so a later run leaves it as it is).
DesktopChoices default_desktop_choices(const DesktopDefaults &defaults);

// Titles 552 and 584 of a download-only run.
extern const char *const kDownloadOnlyTitle;
extern const char *const kDownloadOnlySubtitle;

// The closing message's text with its "%s" made the verbose log's name (with "\" separators) and
// "%%" made "%"; other "%" sequences stay as they are. At most 999 bytes, cut on a character.
std::string closing_status_text(const std::string &text, const std::string &log_file);
