// The scripts started by the system, hidden, in the environment prepared for them.
#pragma once

#include "install/script_runner.h"

struct CommandWait;

// Each script is waited for within wait; all_users when the run installs for all users.
class HiddenScriptRunner : public ScriptRunner {
public:
  HiddenScriptRunner(const CommandWait &wait, bool all_users) : wait_(wait), all_users_(all_users) {}
  void prepare() override;
  ScriptResult run(const Script &script) override;
  // The scripts of an install for all users ran with the user's own primary group; new files of
  // the run that follows belong to Administrators again.
  void finish() override;

private:
  const CommandWait &wait_;
  bool all_users_;
};
