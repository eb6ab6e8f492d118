// The whole wizard: the twelve pages in sheet order, run as one property sheet.
#pragma once

#include "gui/antivirus_page_win32.h"
#include "gui/connection_page_win32.h"
#include "gui/desktop_page_win32.h"
#include "gui/local_dir_page_win32.h"
#include "gui/prereq_page_win32.h"
#include "gui/progress_page_win32.h"
#include "gui/prop_sheet_win32.h"
#include "gui/root_page_win32.h"
#include "gui/site_page_win32.h"
#include "gui/source_page_win32.h"
#include "gui/splash_page_win32.h"
#include "gui/wizard_pages_win32.h"

class Wizard {
public:
  // options, packages, outcome, connection, mirrors, install_source, install_for and requests are
  // the run's: the pages read the options and the architecture, choose the local package directory,
  // set the closing message, choose the connection and the mirrors, how the run obtains packages and
  // whom it installs for, and the chooser starts from the packages the command line names.
  Wizard(const RunOptions &options, PackageTarget &packages, RunOutcome &outcome, ConnectionSettings &connection,
         MirrorState &mirrors, int &install_source, int &install_for, const CommandLineRequests &requests);
  // Runs the sheet until it is finished or cancelled; returns once no worker runs any more.
  void run();

  // Shows the post-install worker's list of failed scripts.
  PostInstallResultsPage &results() { return results_; }
  DesktopSetupPage &desktop() { return desktop_; }

private:
  SplashPage splash_;
  AntivirusPage antivirus_;
  SourcePage source_;
  RootPage root_;
  LocalDirPage local_dir_;
  ConnectionPage connection_;
  SitePage site_;
  ChooserPage chooser_;
  PrereqPage prereq_;
  PostInstallResultsPage results_;
  DesktopSetupPage desktop_;
  PropSheet sheet_;
};
