// The download worker: brings every package file of the versions picked for this run into the
// local package directory, each below the directory of the mirror it came from.
#pragma once

class packagesource;
class Progress;

// Download passes an unattended run may still repeat after a failed one (five passes in all).
extern int download_retries;

// The worker's body: sizes, then fetches what is missing. Returns the page the run goes on to:
// kInstallFollows, kDesktopPage (download only, nothing to install after "No" to 116, or Cancel
// confirmed, which stops it within the file being fetched) or kSitePage to try again; kRunEnds for
// an unattended run out of retries.
int download_packages(Progress &progress);

// 0 when the file is present afterwards (found or fetched from one of its mirrors), 1 when not.
// A fetched file is written beside its final name (".tmp"), checked for size and every digest the
// catalogue gives (MD5, SHA-256, SHA-512), and only then renamed into place. A ".tmp" an earlier
// run left is continued where it ends; when the continued copy fails the check, the whole file is
// fetched once more from the same mirror. A copy found below a mirror's directory with the right
// size but a wrong digest is removed and fetched again.
int download_one(packagesource &file);
