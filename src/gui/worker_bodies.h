// The bodies of the long steps behind the progress page. Each runs on its own worker thread,
// reports through the progress interface and returns the completion message's value. Whoever
// runs the wizard installs them; the dependency check's body is the progress page's own.
#pragma once

#include <functional>

class Progress;

struct WorkerBodies {
  using Body = std::function<int(Progress &)>;
  Body mirror_list;  // 204, or 205 when no list was obtained
  Body catalogue;    // 1 when loaded, 0 when not
  Body download;     // 215 when the install follows, else the page to show
  Body install;      // its value is not used
  Body postinstall;  // 219, or 222 when a script failed
  // Empty: the resolver's own check over the package database.
  Body dependency_check;
};

WorkerBodies &worker_bodies();
