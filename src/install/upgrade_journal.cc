/*
 * Writes and reads the text journal that lets an interrupted upgrade be undone or finished.
 * UpgradeJournal creates the file and appends lines up to "renaming", then closes it;
 * start_removing later reopens it by name for the last stage. The record in memory follows the
 * file, taking in a step only after its line was written. read_upgrade_journal rebuilds the same
 * record from disk.
 */
#include "install/upgrade_journal.h"

#include "io/io_stream.h"

const char kBesideSuffix[] = ".zelvan-setup-new";

namespace {

const char kJournalDirectory[] = "zelfile:///etc/setup/";
const char kJournalSuffix[] = ".upgrade";

// The rest of line after word and a blank, when line starts so.
std::optional<std::string> after(const std::string &line, const std::string &word) {
  // The length test comes first so that line[word.size()] exists. "version 1.2" gives "1.2", while
  // "removing" does not pass for "remove" because an "i" stands where the blank should be.
  if (line.size() <= word.size() || line.compare(0, word.size(), word) != 0 || line[word.size()] != ' ')
    return std::nullopt;
  return line.substr(word.size() + 1);
}

bool append_to(io_stream &file, const std::string &line) {
  const std::string text = line + "\n";
  // flush hands the line to the system, which outlives a killed process; surviving a power cut
  // takes the sync that the callers add at the turning points.
  return file.write(text.data(), text.size()) == static_cast<int64_t>(text.size()) && file.flush() == 0;
}

} // namespace

std::string upgrade_journal_url(const std::string &package) { return kJournalDirectory + package + kJournalSuffix; }

std::optional<std::string> journal_package(const std::string &file_name) {
  // The subtraction drops the NUL, leaving 8: "bash.upgrade" gives "bash", and ".upgrade" alone
  // gives none as no package name is left.
  const size_t suffix = sizeof kJournalSuffix - 1;
  if (file_name.size() <= suffix || file_name.compare(file_name.size() - suffix, suffix, kJournalSuffix) != 0)
    return std::nullopt;
  return file_name.substr(0, file_name.size() - suffix);
}

UpgradeRecord parse_upgrade_journal(const std::string &text) {
  UpgradeRecord record;
  // Only text closed by a newline counts as a line, so a cut-off tail is never parsed.
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = text.substr(at, end - at);
    if (auto version = after(line, "version"))
      record.version = *version;
    else if (auto written = after(line, "written"))
      record.written.push_back(*written);
    else if (line == "renaming")
      record.renaming = true;
    else if (auto old_only = after(line, "remove"))
      record.old_only.push_back(*old_only);
    else if (line == "removing")
      record.removing = true;
  }
  return record;
}

std::optional<UpgradeRecord> read_upgrade_journal(const std::string &package) {
  std::unique_ptr<io_stream> file = io_stream::open(upgrade_journal_url(package), "rb", 0);
  if (!file)
    return std::nullopt;
  std::string text;
  char buffer[16384];
  int64_t got;
  while ((got = file->read(buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(got));
  return parse_upgrade_journal(text);
}

UpgradeJournal::UpgradeJournal(const std::string &package, const std::string &version) {
  const std::string url = upgrade_journal_url(package);
  io_stream::mkpath_p(PATH_TO_FILE, url, 0755);
  file_ = io_stream::open(url, "wb", 0644);
  record_.version = version;
  ok_ = static_cast<bool>(file_);
  append("version " + version);
}

UpgradeJournal::~UpgradeJournal() = default;

// ok_ is only ever cleared here, so after one failed line every later call reports failure too,
// even if its own line was written.
bool UpgradeJournal::append(const std::string &line) {
  if (!file_ || !append_to(*file_, line))
    ok_ = false;
  return ok_;
}

bool UpgradeJournal::add_written(const std::string &relative) {
  if (!append("written " + relative))
    return false;
  record_.written.push_back(relative);
  written_names_.insert(relative);
  return true;
}

bool UpgradeJournal::start_renaming() {
  // If append fails, file_ may be null, and the short circuit keeps sync from being reached.
  if (!append("renaming") || file_->sync() != 0)
    ok_ = false;
  record_.renaming = ok_;
  // Nothing more is written here: the rest of the upgrade appends to the journal by its name,
  // as the next run does when it finishes one.
  file_.reset();
  return ok_;
}

bool start_removing(const std::string &package, UpgradeRecord &record, const std::vector<std::string> &old_only) {
  std::unique_ptr<io_stream> file = io_stream::open(upgrade_journal_url(package), "ab", 0644);
  if (!file)
    return false;
  std::string lines;
  for (const std::string &name : old_only)
    lines += "remove " + name + "\n";
  // The names and the closing word go out in one write, "removing" last: for a and b, "remove a",
  // "remove b", "removing". If the write is cut short, the final line is missing and the parsed
  // record does not claim that removal began.
  if (!append_to(*file, lines + "removing") || file->sync() != 0)
    return false;
  record.old_only = old_only;
  record.removing = true;
  return true;
}
