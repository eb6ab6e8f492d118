// What running the packages' scripts needs of the system: the environment the scripts inherit,
// starting each one, and putting the process back as it was once the last has run. Windows starts
// them hidden (install/hidden_script_runner_win32.h); tests play their outcomes.
#pragma once

class Script;
struct ScriptResult;

class ScriptRunner {
public:
  virtual ~ScriptRunner() = default;
  virtual void prepare() = 0;
  virtual ScriptResult run(const Script &script) = 0;
  virtual void finish() = 0;
};
