// The post-install phase: after the install, the scripts of the installed packages run in
// dependency order, then every script left in "/etc/postinstall" that is not done yet.
#pragma once

#include <string>

class Progress;
class Script;
struct CommandWait;
struct ScriptResult;

// What the phase needs of the system: the environment the scripts inherit, starting each one, and
// putting the process back as it was once the last has run.
class ScriptRunner {
public:
  virtual ~ScriptRunner() = default;
  virtual void prepare() = 0;
  virtual ScriptResult run(const Script &script) = 0;
  virtual void finish() = 0;
};

// Runs every script once through the runner and returns the page to go to: 219, or 222 when
// scripts failed, whose list is then in failures (see ScriptFailures).
int run_postinstall(Progress &progress, ScriptRunner &runner, std::string &failures);

// The same with the scripts started by the system, hidden, each waited for within wait (Windows
// only).
int run_postinstall(Progress &progress, std::string &failures, const CommandWait &wait);
