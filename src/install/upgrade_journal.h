// The record an upgrade keeps on disk while it replaces a package, so that a run that ends at any
// moment leaves the next run enough to undo it (while the new version is still being written
// beside the old one) or to finish it (once the renames over the old files have begun).
//
// "zelfile:///etc/setup/" + package + ".upgrade", a text file of lines:
//   "version V"   the version being installed (the first line)
//   "written R"   member R (root-relative) is about to be written at R + kBesideSuffix
//   "renaming"    every member is written and the new file list complete: the renames begin
//   "remove R"    R is a file or directory only the old version listed
//   "removing"    the new version is whole and recorded: what only the old one had goes
// Each line is handed to the system before the step it announces, so that whatever a killed run
// did is named here; a line cut off by a kill announces a step that never began.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class io_stream;

// What a member is written as beside its target until the renames; never a name the replacement
// at reboot (".new") or a file list uses.
extern const char kBesideSuffix[];

// "zelfile:///etc/setup/" + package + ".upgrade".
std::string upgrade_journal_url(const std::string &package);
// The package whose journal a file name of /etc/setup is; none for other names.
std::optional<std::string> journal_package(const std::string &file_name);

struct UpgradeRecord {
  std::string version;
  std::vector<std::string> written;
  bool renaming = false;
  std::vector<std::string> old_only;
  bool removing = false;
};

// The record a journal's text holds; unknown lines and a line cut off at the end are ignored.
UpgradeRecord parse_upgrade_journal(const std::string &text);
// The record of package's journal; none when there is no journal.
std::optional<UpgradeRecord> read_upgrade_journal(const std::string &package);

class UpgradeJournal {
public:
  // Creates the journal of an upgrade of package to version; see ok().
  UpgradeJournal(const std::string &package, const std::string &version);
  ~UpgradeJournal();

  // The journal was created and every line so far handed to the system.
  bool ok() const { return ok_; }
  // Announces that relative is about to be written beside its target; false when the line could
  // not be written, and the member must then not be written.
  bool add_written(const std::string &relative);
  // Whether add_written announced relative in this pass.
  bool wrote(const std::string &relative) const { return written_names_.count(relative) != 0; }
  // The renames begin; written to the disk itself.
  bool start_renaming();
  const UpgradeRecord &record() const { return record_; }

private:
  bool append(const std::string &line);

  std::unique_ptr<io_stream> file_;
  bool ok_ = false;
  UpgradeRecord record_;
  std::unordered_set<std::string> written_names_;
};

// Appends the old-only names and the "removing" line to package's journal and forces it onto the
// disk: from then on the old file list may go. False when that failed.
bool start_removing(const std::string &package, UpgradeRecord &record, const std::vector<std::string> &old_only);
