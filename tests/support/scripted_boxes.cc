/*
 * Stands in for the user interface while the object lives, recording each box and answering it
 * from a queue.
 */
#include "scripted_boxes.h"

ScriptedBoxes::ScriptedBoxes() { set_user_interface(this); }

ScriptedBoxes::~ScriptedBoxes() { set_user_interface(nullptr); }

int ScriptedBoxes::show_box(const std::string &text, const char *caption, unsigned type) {
  shown_.push_back({text, caption, type});
  // The box is already recorded here, so boxes beyond the script still show up in shown().
  if (answers_.empty())
    return IDOK;
  int result = answers_.front();
  answers_.pop_front();
  return result;
}
