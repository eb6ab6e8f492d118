#include "scripted_boxes.h"

ScriptedBoxes::ScriptedBoxes() { set_box_presenter(this); }

ScriptedBoxes::~ScriptedBoxes() { set_box_presenter(nullptr); }

int ScriptedBoxes::show(HWND owner, const std::string &text, const char *caption, unsigned type) {
  shown_.push_back({owner, text, caption, type});
  if (answers_.empty())
    return IDOK;
  int result = answers_.front();
  answers_.pop_front();
  return result;
}
