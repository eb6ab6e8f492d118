// The scripts started by the system, hidden, in the environment prepared for them.
#pragma once

#include "install/script_runner.h"

struct CommandWait;

// Each script is waited for within wait.
class HiddenScriptRunner : public ScriptRunner {
public:
  explicit HiddenScriptRunner(const CommandWait &wait) : wait_(wait) {}
  void prepare() override;
  ScriptResult run(const Script &script) override;
  // The progress page gave the scripts the user's own primary group; new files of the run that
  // follows belong to Administrators again.
  void finish() override;

private:
  const CommandWait &wait_;
};
