#include "gui/desktop_page.h"

#include "frame/text.h"

const char *const kDownloadOnlyTitle = "Installation complete";
const char *const kDownloadOnlySubtitle = "Shows installation status in download-only mode.";

DesktopChoices default_desktop_choices(const DesktopDefaults &d) {
  DesktopChoices choices;
  if (d.no_shortcuts || d.download_only)
    return choices;
  if (!d.no_startmenu && !d.start_menu_link_exists)
    choices.start_menu = kStartMenuBox;
  if (!d.no_desktop && !d.desktop_link_exists)
    choices.desktop = kDesktopBox;
  return choices;
}

std::string closing_status_text(const std::string &text, const std::string &log_file) {
  const std::string name = replace_all(log_file, "/", "\\");
  std::string out;
  bool name_used = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
    } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && !name_used) {
      out += name;
      name_used = true;
      ++i;
    } else {
      out += text[i];
    }
  }
  // The page's buffer holds 1000 characters with the terminating zero.
  const size_t limit = 999;
  if (out.size() > limit) {
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
      --cut;
    out.resize(cut);
  }
  return out;
}
