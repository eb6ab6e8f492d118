// The local package directory page (209): where packages are downloaded to or installed from.
// Leaving it by Next fixes the directory, moves the log files to their final place and, for an
// install from a local directory, looks there for a catalogue.
#pragma once

#include <string>

#include "gui/property_page_win32.h"

struct PackageTarget;
struct RunOptions;

class LocalDirPage : public PropertyPage {
public:
  // The page shows and sets the local package directory of packages.
  LocalDirPage(const RunOptions &options, PackageTarget &packages);
  bool create();
  void handle_activate() override;
  int handle_next() override;
  int handle_back() override;
  int handle_unattended() override;

private:
  const RunOptions &options_;
  PackageTarget &packages_;
  std::string refusal_;
};
