#include "install/hidden_script_runner_win32.h"

#include "frame/process_security_win32.h"
#include "install/hidden_command.h"
#include "install/script.h"
#include "install/script_environment.h"

void HiddenScriptRunner::prepare() { prepare_script_environment(all_users_); }

ScriptResult HiddenScriptRunner::run(const Script &script) {
  return script.run([this](const std::string &command_line) { return run_hidden_command(command_line, wait_); });
}

void HiddenScriptRunner::finish() {
  if (all_users_)
    process_security.set_group_to_administrators();
}
