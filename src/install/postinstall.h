// The post-install phase: after the install, the scripts of the installed packages run in
// dependency order, then every script left in "/etc/postinstall" that is not done yet.
#pragma once

#include <string>

class Progress;

// Runs every script once and returns the page to go to: 219, or 222 when scripts failed, whose
// list is then in failures (see ScriptFailures).
int run_postinstall(Progress &progress, std::string &failures);
