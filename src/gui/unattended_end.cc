#include "gui/unattended_end.h"

#include <cstdlib>

#include "frame/log.h"
#include "frame/message_ids.h"
#include "frame/state.h"

void end_unattended_run(const std::string &why) {
  Log(LogLevel::Plain) << "Unattended run cannot go on: " << why << end_log;
  exit_msg = msg::installation_incomplete;
  LogSingleton::GetInstance().exit(1);
  std::abort(); // exit never returns; the compiler cannot know that of a virtual call
}
