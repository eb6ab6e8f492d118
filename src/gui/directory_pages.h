// The decisions of the directory pages: the root's form and checks, the local package directory's
// loop (create, refuse, retry, scan), where the log files go, and where the local directory starts.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

#include "gui/target_check.h"

class LogFile;
struct RunOutcome;
class SettingsStore;

// The path without trailing "/" and "\", except that a drive's root keeps one: "C:" alone names
// the drive's current directory, not its root.
std::string strip_trailing_separators(const std::string &path);
// A drive letter, ":" and a separator, or two separators (a share).
bool is_absolute_path(const std::string &path);
// A drive letter, ":" and a separator.
bool is_absolute_root(const std::string &root);
// A drive's root: nothing but separators after the first one.
bool is_drive_root(const std::string &root);

// Why Windows could not use the root's own name (empty when it can): a component that ends in a
// blank or a dot (Windows drops those, so the directory made could never be named again), or a
// "." or ".." component. root is absolute (a drive letter, ":" and a separator).
std::string root_name_problem(const std::string &root);

// What the root check asks of the system.
class RootSystem {
public:
  struct Probe {
    enum State { directory, missing, not_directory, failed } state;
    unsigned long error; // the system's code for not_directory and failed, 0 when there is none
  };
  virtual ~RootSystem() = default;
  virtual Probe probe(const std::string &path) = 0;
  // drive: a letter and ":".
  virtual bool drive_exists(const std::string &drive) = 0;
  // One directory whose parent exists; 0 or the system's code.
  virtual unsigned long make_directory(const std::string &path) = 0;
  virtual void remove_directory(const std::string &path) = 0;
  // 0 when a new file can be made in the directory (it is removed again), else the system's code.
  virtual unsigned long write_test(const std::string &directory) = 0;
  virtual std::string error_text(unsigned long error) = 0;
};

// Why the root cannot be used (empty when it can): its name, a missing drive, a file where it,
// one of its parents or the program's own directories under it (/etc/setup, /var/log) should
// be, a directory that cannot be made or written. Directories made for
// the test are removed again, so that a root given up on leaves nothing behind.
std::string root_problem(RootSystem &system, const std::string &root);

struct RootChoice {
  std::string root;          // as the page stored it
  std::string starting_root; // the root when the page was first shown
  int install_for;           // 525 all users, 526 just me
  bool is_64bit;
};

// Next on the root page, with its questions: 0 goes on (after the "root:" log line), -1 stays,
// and then refusal says why. A root that cannot be used is refused before any question;
// installed_width is asked only when the other checks passed.
int check_root(const RootChoice &choice, RootSystem &system,
               const std::function<ImageWidth()> &installed_width, std::string &refusal);

// What the local directory page asks of the system.
class LocalDirSystem {
public:
  using Probe = RootSystem::Probe;
  virtual ~LocalDirSystem() = default;
  virtual Probe probe(const std::string &path) = 0;
  // The directory chain; true when it exists afterwards.
  virtual bool make_directories(const std::string &path, mode_t permissions) = 0;
  // true when the directory holds a catalogue; otherwise its archives went into the database.
  virtual bool scan(const std::string &path) = 0;
  virtual std::string error_text(unsigned long error) = 0;
};

// Asks (attended runs only) and creates the directory; notes 137 when that fails.
bool create_local_directory(LocalDirSystem &system, const std::string &path);

// The loop of Next on the local directory page for dir: 0 goes on to the connection, 213
// straight to the chooser, 216 to the progress page with *task, -1 stays (refusal says why). A
// missing directory to install from goes to the chooser: a person is asked first; a run that asks
// no one logs it and ends incomplete (outcome's closing message 117). is_64bit names the
// architecture whose directory the person is told is missing.
int local_dir_next(LocalDirSystem &system, const std::string &dir, int source, bool is_64bit, int &task,
                   std::string &refusal, RunOutcome &outcome);

// Once the local directory is chosen, both logs go under the root's /var/log, or into the local
// directory for a download-only run (or while no root is known). When the root's log directory
// cannot be made, they go into the run's starting directory instead, where they can be written,
// and the text says why; it is empty when the logs went where they belong.
std::string move_log_files(LogFile &log, LocalDirSystem &system, int source, const std::string &dir,
                           const std::string &starting_directory);

// The local package directory at start-up: "local-package-dir" when given, else the saved
// "last-cache", else local_dir stays as it is.
void load_local_dir(const SettingsStore &store, const std::string &option, std::string &local_dir);
