#include "gui/directory_pages.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "frame/log.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/startup.h"
#include "frame/run_outcome.h"
#include "frame/system.h"
#include "frame/text.h"
#include "frame/user_interface.h"
#include "gui/wizard_messages.h"
#include "io/mount.h"
#include "packages/install_source.h"

namespace {

bool has_drive(const std::string &path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string string_text(msg::Id number, ...) {
  std::string format;
  if (!system_load_string(number, format))
    return std::string();
  char text[1000];
  va_list args;
  va_start(args, number);
  std::vsnprintf(text, sizeof text, format.substr(0, 1000).c_str(), args);
  va_end(args);
  return text;
}

} // namespace

std::string strip_trailing_separators(const std::string &path) {
  size_t end = path.size();
  while (end > 0 && is_separator(path[end - 1]))
    --end;
  if (end == 2 && has_drive(path) && path.size() > 2)
    ++end;
  return path.substr(0, end);
}

bool is_absolute_path(const std::string &path) {
  return is_absolute_root(path) || (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]));
}

bool is_absolute_root(const std::string &root) { return has_drive(root) && root.size() > 2 && is_separator(root[2]); }

bool is_drive_root(const std::string &root) {
  size_t first = root.find_first_of("/\\");
  return first != std::string::npos && root.find_first_not_of("/\\", first) == std::string::npos;
}

std::string root_name_problem(const std::string &root) {
  for (size_t start = 3; start < root.size();) {
    size_t end = root.find_first_of("/\\", start);
    if (end == std::string::npos)
      end = root.size();
    const std::string name = root.substr(start, end - start);
    if (name == "." || name == "..")
      return "it names \"" + name + "\"; give the root without \".\" and \"..\"";
    if (!name.empty() && (name.back() == ' ' || name.back() == '.'))
      return "the name \"" + name + "\" ends in a " + (name.back() == ' ' ? "blank" : "dot") +
             ", which Windows cannot handle";
    start = end + 1;
  }
  return std::string();
}

namespace {

// The program's own directories under the root, which a file must not stand in for: the run
// would fail only after installing, without its logs or its database.
const char *const kProgramDirectories[] = {"etc", "etc\\setup", "var", "var\\log"};

} // namespace

std::string root_problem(RootSystem &system, const std::string &root) {
  const std::string name = root_name_problem(root);
  if (!name.empty())
    return name;
  const std::string drive = root.substr(0, 2);
  if (!system.drive_exists(drive))
    return "the drive " + drive + " does not exist";
  // The nearest directory that exists, and what is missing below it.
  std::vector<std::string> missing;
  std::string path = root;
  for (;;) {
    const RootSystem::Probe probe = system.probe(path);
    if (probe.state == RootSystem::Probe::directory)
      break;
    if (probe.state == RootSystem::Probe::not_directory)
      return "\"" + path + "\" is a file, not a directory";
    if (probe.state == RootSystem::Probe::failed)
      return "\"" + path + "\" cannot be read: " + system.error_text(probe.error);
    if (is_drive_root(path))
      return "the drive " + drive + " cannot be read";
    missing.push_back(path);
    path = strip_trailing_separators(path.substr(0, path.find_last_of("/\\") + 1));
  }
  std::vector<std::string> made;
  std::string problem;
  for (auto directory = missing.rbegin(); directory != missing.rend() && problem.empty(); ++directory) {
    if (const unsigned long error = system.make_directory(*directory))
      problem = "\"" + *directory + "\" cannot be made: " + system.error_text(error);
    else
      made.push_back(*directory);
  }
  if (problem.empty())
    if (const unsigned long error = system.write_test(root))
      problem = "\"" + root + "\" cannot be written: " + system.error_text(error);
  for (auto directory = made.rbegin(); directory != made.rend(); ++directory)
    system.remove_directory(*directory);
  if (problem.empty() && missing.empty())
    for (const char *directory : kProgramDirectories) {
      const std::string inside = path_in_directory(root, directory);
      if (system.probe(inside).state == RootSystem::Probe::not_directory)
        return "\"" + inside + "\" is a file, not a directory";
    }
  return problem;
}

int check_root(const RootChoice &choice, RootSystem &system,
               const std::function<ImageWidth()> &installed_width, std::string &refusal) {
  const std::string &root = choice.root;
  if (!is_absolute_root(root)) {
    note(msg::root_not_absolute);
    refusal = "the install directory \"" + root + "\" is not absolute";
    return -1;
  }
  const std::string problem = root_problem(system, root);
  if (!problem.empty()) {
    refusal = "the install root " + root + " cannot be used: " + problem;
    text_box("note", "The install root " + root + " cannot be used: " + problem + ".", kBoxCaption,
             MB_OK | MB_ICONERROR);
    return -1;
  }
  if (is_drive_root(root) && casecompare(root, choice.starting_root) != 0 && yesno(msg::root_at_drive_root) != IDYES) {
    refusal = "the root of a drive was refused as the root";
    return -1;
  }
  if (root.find(' ') != std::string::npos && yesno(msg::root_has_spaces) != IDYES) {
    refusal = "a root with blanks was refused";
    return -1;
  }
  if (is_target_mismatch(installed_width(), choice.is_64bit)) {
    text_box("warning", target_mismatch_text(choice.is_64bit), "Target CPU mismatch", MB_OK);
    refusal = "\"" + root + "\" holds an installation for the other processor width";
    return -1;
  }
  Log(LogLevel::Plain) << "root: " << root << (choice.install_for == 526 ? " user" : " system") << end_log;
  return 0;
}

bool create_local_directory(LocalDirSystem &system, const std::string &path) {
  if (path.empty())
    return false;
  if (unattended_mode() == 0 && mbox("yesno", MB_YESNO | MB_ICONERROR, msg::create_directory, path.c_str()) != IDYES)
    return false;
  if (system.make_directories(path, 0755))
    return true;
  note(msg::cannot_create_directory, path.c_str());
  return false;
}

int local_dir_next(LocalDirSystem &system, const std::string &dir, int source, bool is_64bit, int &task,
                   std::string &refusal, RunOutcome &outcome) {
  for (;;) {
    const LocalDirSystem::Probe probe = system.probe(dir);
    if (probe.state == LocalDirSystem::Probe::directory) {
      if (source != local_install)
        return 0;
      if (!system.scan(dir))
        return kChooserPage;
      task = MSG_RUN_CATALOGUE;
      return kProgressPage;
    }
    if (probe.state == LocalDirSystem::Probe::missing) {
      if (source != local_install) {
        if (create_local_directory(system, dir))
          continue;
        refusal = "the local package directory " + dir + " could not be created";
        return -1;
      }
      // Only removals are left to offer, which the chooser can still do; an unattended run was
      // asked to install from there, and so ends incomplete.
      if (unattended_mode() != 0) {
        Log(LogLevel::Plain) << "Local package directory " << dir << " not found: there is nothing to install"
                             << end_log;
        outcome.closing_message = msg::installation_incomplete;
        return kChooserPage;
      }
      if (mbox("warning", MB_ICONWARNING | MB_OKCANCEL, msg::local_dir_missing, dir.c_str(),
               is_64bit ? "x86_64" : "x86") == IDOK)
        return kChooserPage;
      refusal = "the local package directory " + dir + " was not found";
      return -1;
    }
    const std::string error = probe.error ? system.error_text(probe.error) : std::string("(unknown error)");
    // Going on with a directory that cannot be read is for a person to decide.
    if (unattended_mode() != 0) {
      Log(LogLevel::Plain) << string_text(msg::cannot_change_dir, dir.c_str(), error.c_str(),
                                          static_cast<unsigned>(probe.error))
                           << end_log;
      refusal = "the local package directory " + dir + " cannot be used";
      return -1;
    }
    switch (mbox("warning", MB_ICONWARNING | MB_ABORTRETRYIGNORE, msg::cannot_change_dir, dir.c_str(), error.c_str(),
                 static_cast<unsigned>(probe.error))) {
    case IDRETRY:
      continue;
    case IDIGNORE:
      return 0;
    default:
      refusal = "the local package directory " + dir + " cannot be used";
      return -1;
    }
  }
}

std::string move_log_files(LogFile &log, LocalDirSystem &system, int source, const std::string &dir,
                           const std::string &starting_directory) {
  log.clear_log_files();
  if (source == download_only || get_root_dir().empty()) {
    register_starting_log_files(log, dir);
    return std::string();
  }
  const std::string log_dir = to_native_backslash_path("/var/log");
  if (!system.make_directories(log_dir, 01777)) {
    register_starting_log_files(log, starting_directory);
    return "the log directory " + log_dir + " cannot be made";
  }
  log.set_log_file(1, to_native_backslash_path("/var/log/setup.log.full"), false);
  log.set_log_file(0, to_native_backslash_path("/var/log/setup.log"), true);
  return std::string();
}

void load_local_dir(const SettingsStore &store, const std::string &option, std::string &local_dir) {
  if (!option.empty())
    local_dir = option;
  else if (std::optional<std::string> saved = store.get("last-cache"))
    local_dir = *saved;
}
