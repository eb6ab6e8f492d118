#include "catalogue/gui_parse_feedback.h"

#include <cstdio>

#include "frame/progress.h"
#include "frame/log.h"
#include "frame/messages.h"

GuiParseFeedback::GuiParseFeedback(Progress &page) : page_(page) {
  page_.set_package_text("");
  page_.set_file_text("");
  page_.set_bar_label("Progress:");
}

GuiParseFeedback::~GuiParseFeedback() { page_.set_bar_label("Package:"); }

void GuiParseFeedback::progress(uint32_t position, uint32_t size) {
  if (size == 0)
    return;
  if (last_percentage_ == 100)
    last_percentage_ = 0;
  // Wide enough that catalogues above 42 MB do not wrap around.
  uint32_t percentage = static_cast<uint32_t>(uint64_t{position} * 100 / size);
  if (percentage > last_percentage_)
    last_percentage_ = percentage;
  page_.set_package_bar(position, size);
  char text[64];
  std::snprintf(text, sizeof text, "%d %%  (%ldk/%ldk)", static_cast<int>(last_percentage_),
                static_cast<long>(position / 1000), static_cast<long>(size / 1000));
  page_.set_file_text(text);
}

void GuiParseFeedback::ini_name(const std::string &name) {
  page_.set_action_text("Parsing...");
  page_.set_package_text(name);
  page_.set_file_text("");
}

void GuiParseFeedback::babble(const std::string &text) { Log(LogLevel::Detail) << text << end_log; }

void GuiParseFeedback::warning(const std::string &text) { text_box("warning", text, "Warning", MB_OK); }

void GuiParseFeedback::error(const std::string &text) { text_box("error", text, "Parse Errors", MB_OK); }
