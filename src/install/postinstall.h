// The post-install phase: after the install, the scripts of the installed packages run in
// dependency order, then every script left in "/etc/postinstall" that is not done yet.
#pragma once

#include <string>

#include "install/script_runner.h"

class Progress;

// Runs every script once through the runner and returns the page to go to: 219, or 222 when
// scripts failed, whose list is then in failures (see ScriptFailures).
int run_postinstall(Progress &progress, ScriptRunner &runner, std::string &failures);
