// Where the wizard goes when a worker has finished: the decisions the progress page takes on a
// completion message, and the dependency check's own body.
#pragma once

class PackageDatabase;
class Progress;

// Unattended runs may retry a failed catalogue load this many times (five attempts in all).
const int kUnattendedRetries = 4;

struct CatalogueFailureStep {
  bool end_run;         // ends with status 1 and the closing message 117
  int page;             // otherwise the page to show
  const char *log_line; // logged when the run ends
};

// After a catalogue load failed: the source page for a local directory, the mirror page
// otherwise; unattended runs end at once for a local directory and when the retries are spent.
CatalogueFailureStep after_catalogue_failure(int source, int mode, int &retries);

// Runs the dependency check. Nothing missing: the follow-up task (the install for a local
// directory, else the download) goes into next_task and the progress page comes again (216).
// Otherwise the confirmation page (220).
int run_dependency_check(PackageDatabase &db, Progress &progress, int source, int &next_task);

// An unattended run logs what it is about to install, upgrade and remove.
void log_unattended_plan(const PackageDatabase &db);
