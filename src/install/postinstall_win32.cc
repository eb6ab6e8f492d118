#include "install/postinstall.h"

#include "install/hidden_script_runner_win32.h"

int run_postinstall(Progress &progress, std::string &failures, const CommandWait &wait) {
  HiddenScriptRunner runner(wait);
  return run_postinstall(progress, runner, failures);
}
