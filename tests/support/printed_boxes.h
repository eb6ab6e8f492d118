// A user interface for the test hosts: prints every box as "box CAPTION: TEXT -> ANSWER" and
// answers from a list given on the host's command line, OK once it runs out.
#pragma once

#include <cstdio>
#include <deque>
#include <string>

#include "frame/user_interface.h"

class PrintedBoxes : public UserInterface {
public:
  int show_box(const std::string &text, const char *caption, unsigned) override {
    const int answer = answers.empty() ? IDOK : answers.front();
    if (!answers.empty())
      answers.pop_front();
    std::printf("box %s: %s -> %d\n", caption, text.c_str(), answer);
    std::fflush(stdout);
    return answer;
  }
  std::deque<int> answers;
};
