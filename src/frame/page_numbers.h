// The wizard's page numbers (their dialog templates). Workers below the wizard name the page a run
// goes on to by these numbers.
#pragma once

enum WizardPage {
  kSplashPage = 200,
  kRootPage = 201,
  kSourcePage = 202,
  kSitePage = 204,
  kConnectionPage = 205,
  kLocalDirPage = 209,
  kChooserPage = 213,
  // No page: the install follows the download.
  kInstallFollows = 215,
  kProgressPage = 216,
  kAntivirusPage = 218,
  kDesktopPage = 219,
  kPrereqPage = 220,
  kPostInstallResultsPage = 222,
  // No page: the run cannot go on. The step has logged why; whoever runs it ends the run with
  // status 1.
  kRunEnds = -2,
};
