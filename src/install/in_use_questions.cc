#include "install/in_use_questions.h"

namespace {

InUseQuestions *installed = nullptr;

} // namespace

InUseQuestions *in_use_questions() { return installed; }

void set_in_use_questions(InUseQuestions *questions) { installed = questions; }
