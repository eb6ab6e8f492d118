// Everything that belongs to one run, built by the entry and handed to the parts that need it.
#pragma once

#include "catalogue/newest_catalogue_seen.h"
#include "catalogue/signature_check.h"
#include "frame/package_target.h"
#include "frame/run_options.h"
#include "frame/run_outcome.h"
#include "install/install_engine.h"
#include "net/download.h"
#include "net/mirror_site.h"
#include "packages/package_entry_command_line.h"
#include "transports/netio.h"

struct RunContext {
  RunOptions options;
  PackageTarget packages;
  RunOutcome outcome;
  ConnectionSettings connection;
  MirrorState mirrors;
  DownloadSettings download;
  InstallSettings install;
  NewestCatalogue newest_catalogue;
  // How the run obtains packages (packages/install_source.h): saved as "last-action", chosen on
  // the source page; 0 until loaded or chosen.
  int install_source = 0;
  SignatureSettings signatures;
  CommandLineRequests requests;
};
