// The download worker: brings every package file of the versions picked for this run into the
// local package directory, each below the directory of the mirror it came from.
#pragma once

#include <string>

#include "net/parallel_downloads.h"

struct ConnectionSettings;
class packagesource;
class Progress;
class RetrievalDisplay;

// What the download passes of one run share.
struct DownloadSettings {
  // Package files fetched at once.
  int parallel = kDefaultParallelDownloads;
  // Passes an unattended run may still repeat after a failed one (five passes in all).
  int retries_left = 4;
};

// What the download worker reports: the page the run goes on to, and the closing message it leads
// to, 0 for none: 110 when an attended download-only run got every file, 116 when an attended
// download-only run did not and the user gave up, 117 when an unattended run ran out of retries.
struct DownloadOutcome {
  int page = 0;
  int closing_message = 0;
};

// The worker's body: sizes, then fetches what is missing over the connection into local_dir, the
// local package directory, the pass's transfers shown on the display (its total bar counts to their
// sizes). The page is
// kInstallFollows, kDesktopPage (download only, nothing to install after "No" to 116, or Cancel
// confirmed, which stops it within the file being fetched) or kSitePage to try again, which spends
// one of an unattended run's retries; kRunEnds for an unattended run out of retries, and after the
// fatal box of a file that download_one could not bring in at all (no closing message then: the
// run's stays).
DownloadOutcome download_packages(Progress &progress, RetrievalDisplay &display, const ConnectionSettings &connection,
                                  DownloadSettings &settings, const std::string &local_dir);

// The run's closing message after the download: a run already found incomplete (a request it
// could not carry out, 117) keeps saying so rather than 110.
int closing_after_download(const DownloadOutcome &outcome, int current);

// 0 when the file is present in local_dir afterwards (found or fetched from one of its mirrors), 1 when not;
// kRetrievalEndsRun (after its fatal box) when a copy of the wrong size lies directly in the local
// package directory or the file cannot be created there.
// A fetched file is written beside its final name (".tmp"), checked for size and every digest the
// catalogue gives (MD5, SHA-256, SHA-512), and only then renamed into place. A ".tmp" an earlier
// run left is continued where it ends; when the continued copy fails the check, the whole file is
// fetched once more from the same mirror. A copy found below a mirror's directory with the right
// size but a wrong digest is removed and fetched again. A copy that passed the digests here is
// marked checked (packagesource::cached_copy_checked). The transfers show on the pass's display.
int download_one(packagesource &file, const ConnectionSettings &connection, RetrievalDisplay &display,
                 const std::string &local_dir);
