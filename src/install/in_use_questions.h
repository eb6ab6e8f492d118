// What the extraction asks a person when a file it must write is in use: which processes to stop,
// or, when no process can be named, whether to retry or go on. The front end installs the dialogs
// (gui/in_use_dialog_win32.h); an unattended run never asks, and with none installed the
// extraction goes on without the file.
#pragma once

#include <string>

// The program's own button set for retry_continue_box: Retry and Continue. The system has none
// with this number.
const unsigned kRetryContinue = 7;

class InUseQuestions {
public:
  virtual ~InUseQuestions() = default;
  // headline: "Unable to extract /" + member name; process_text: the holders' names, one per
  // line; attempt: 0 offers to stop the processes, 1 and later to kill them. IDRETRY to stop them
  // and extract again, IDCONTINUE to go on without the file (it is then replaced at the next
  // reboot).
  virtual int in_use_dialog(const std::string &headline, const std::string &process_text, int attempt) = 0;
  // A box whose type's low four bits are kRetryContinue: IDRETRY or IDCONTINUE.
  virtual int retry_continue_box(const std::string &text, const char *caption, unsigned type) = 0;
};

// nullptr when the front end installed none.
InUseQuestions *in_use_questions();
void set_in_use_questions(InUseQuestions *questions);
