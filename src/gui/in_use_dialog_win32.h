// What the install engine asks when a file it must write is in use: which processes to stop
// (dialog 223), or, when no process can be named, whether to retry or go on. The engine asks only
// in attended runs, through the questions the front end installs (install/in_use_questions.h);
// both log what they show, as every box of the program does.
#pragma once

#include <windows.h>

#include <string>

#include "install/in_use_questions.h"

// The answers of both: IDRETRY (4) to stop the processes and extract again, IDCONTINUE (11) to go
// on without the file (it is then replaced at the next reboot).

// Dialog 223, modal to the default box owner. headline: "Unable to extract /" + member name;
// process_text: the holders' names, one per line; attempt: 0 offers to stop the processes, 1 and
// later to kill them.
int in_use_dialog(const std::string &headline, const std::string &process_text, int attempt);

// A message box through the message routine. A type whose low four bits are kRetryContinue shows
// Retry and Continue and returns IDRETRY or IDCONTINUE; any other type is an ordinary box.
int retry_continue_box(const std::string &text, const char *caption, unsigned type);

// The two above as the questions the extraction asks.
class InUseDialogs : public InUseQuestions {
public:
  int in_use_dialog(const std::string &headline, const std::string &process_text, int attempt) override;
  int retry_continue_box(const std::string &text, const char *caption, unsigned type) override;
};

InUseDialogs &in_use_dialogs();
