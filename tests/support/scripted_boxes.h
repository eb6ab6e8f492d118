// A user interface for tests: records every box shown and every package notice, and answers
// boxes from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "frame/user_interface.h"

struct ShownBox {
  std::string text;
  std::string caption;
  unsigned type;
};

struct Notice {
  std::string id;
  std::string text;
  bool operator==(const Notice &other) const { return id == other.id && text == other.text; }
};

class ScriptedBoxes : public UserInterface {
public:
  // Installs itself as the user interface until destroyed.
  ScriptedBoxes();
  ~ScriptedBoxes() override;
  int show_box(const std::string &text, const char *caption, unsigned type) override;
  void package_notice(const std::string &id, const std::string &text) override { notices_.push_back({id, text}); }

  // Answers for the next boxes, in order; IDOK once they run out.
  void answer(int result) { answers_.push_back(result); }
  const std::vector<ShownBox> &shown() const { return shown_; }
  const std::vector<Notice> &notices() const { return notices_; }

private:
  std::deque<int> answers_;
  std::vector<ShownBox> shown_;
  std::vector<Notice> notices_;
};
