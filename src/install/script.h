// The packages' scripts: post-install scripts found in archives ("/etc/postinstall/...") and
// pre-remove scripts ("/etc/preremove/<package>.sh" or ".bat"), each run once by the interpreter
// its extension names, hidden, in the install root, and renamed with ".done" after a clean exit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "install/hidden_command.h"

struct CommandWait;

// An archive member that is a post-install script: below "etc/postinstall/" (with or without a
// leading "/", any letter case) and not a directory.
bool is_postinstall_script(const std::string &member_name);

// What running a script came to.
struct ScriptResult {
  // False when the script could not be run at all (no such file, no interpreter for it, a name
  // that cannot be passed on a command line); nothing was started then.
  bool ran = false;
  // The process's exit code, or minus the system's error number when it could not be started.
  int64_t code = 0;
  // Why it did not run, or why it was ended before it exited by itself; empty otherwise.
  std::string why;
  bool succeeded() const { return ran && code == 0 && why.empty(); }
  // What a list of failures says after the script's name: "exit code 5", "could not be run: "
  // and why, or "was ended: " and why.
  std::string outcome_text() const;
};

// The interpreters scripts are run with, set once the script environment is prepared.
struct ScriptInterpreters {
  // The native path of the environment's "/bin/bash.exe"; empty until prepared.
  std::string shell;
  // The full path of the system's command interpreter; empty until prepared.
  std::string batch;
};
ScriptInterpreters &script_interpreters();

class Script {
public:
  // full_name: a POSIX path such as "/etc/postinstall/x.sh".
  explicit Script(const std::string &full_name) : full_name_(full_name) {}

  const std::string &full_name() const { return full_name_; }
  // The text after the last "/", the whole name when there is none.
  std::string base_name() const;
  // From the last "." to the end; empty when the name has none.
  std::string extension() const;

  // The command line that runs the script, whose native path is native_path, in the install root
  // root (a native path, the started process's current directory): the shell for ".sh", given
  // the POSIX name; the command interpreter for ".bat", given the native path relative to the
  // root, so that the root's own name never reaches the interpreter, which would expand a "%" in
  // it. Both in any letter case, program and script quoted. None, with refusal saying why, when
  // the extension has no interpreter (none has before the environment is prepared), when the
  // line would hold a double quote or a control character (or a "%" for the command
  // interpreter), or grow to 4096 characters.
  std::optional<std::string> command_line(const ScriptInterpreters &interpreters, const std::string &root,
                                          const std::string &native_path, std::string &refusal) const;

  // Runs the script's command line through start (on Windows a hidden process waited for within
  // the command wait's bounds): a clean exit renames it with ".done" after removing any ".done"
  // file an earlier run left; any other outcome leaves it in place. A script that does not run
  // says why in the log.
  ScriptResult run(const std::function<CommandOutcome(const std::string &command_line)> &start) const;

  bool operator==(const Script &other) const { return full_name_ == other.full_name_; }

private:
  std::string full_name_;
};
