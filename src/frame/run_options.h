// What one run was started with, as the entry found it; handed to the parts that read it.
#pragma once

#include <string>
#include <vector>

struct RunOptions {
  // The current directory at start: the logs' first place, and where they stay when the root's
  // log directory cannot be made.
  std::string starting_directory;
  // The --site values: the run's choice of mirrors in place of the last run's.
  std::vector<std::string> sites;
  // --only-site: the published list of mirrors is not fetched.
  bool only_site = false;
};
