// A box presenter for tests: records every box shown and answers from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "frame/messages.h"

struct ShownBox {
  HWND owner;
  std::string text;
  std::string caption;
  unsigned type;
};

class ScriptedBoxes : public BoxPresenter {
public:
  // Installs itself as the presenter until destroyed.
  ScriptedBoxes();
  ~ScriptedBoxes() override;
  int show(HWND owner, const std::string &text, const char *caption, unsigned type) override;

  // Answers for the next boxes, in order; IDOK once they run out.
  void answer(int result) { answers_.push_back(result); }
  const std::vector<ShownBox> &shown() const { return shown_; }

private:
  std::deque<int> answers_;
  std::vector<ShownBox> shown_;
};
