#include "gui/unattended_end.h"

#include <cstdlib>

#include "frame/log.h"
#include "frame/message_ids.h"
#include "frame/run_outcome.h"

void end_unattended_run(RunOutcome &outcome, const std::string &why) {
  Log(LogLevel::Plain) << "Unattended run cannot go on: " << why << end_log;
  outcome.closing_message = msg::installation_incomplete;
  LogSingleton::GetInstance().exit(1);
  std::abort(); // exit never returns; the compiler cannot know that of a virtual call
}
