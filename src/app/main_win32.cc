// The program's entry: sets up the run's context, parses the command line, creates the
// log and either prints the option table or runs the installation, then ends through the log.
#include <windows.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/elevation.h"
#include "app/option_values.h"
#include "app/run_context.h"
#include "app/wizard_run_win32.h"
#include "frame/command_line_win32.h"
#include "frame/exception.h"
#include "frame/file_sink.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/process_security_win32.h"
#include "frame/program_options.h"
#include "frame/startup.h"
#include "frame/user_interface.h"
#include "frame/utf8.h"
#include "frame/version.h"
#include "gui/fatal_end.h"
#include "gui/in_use_dialog_win32.h"
#include "gui/system_user_interface_win32.h"
#include "io/disk_providers.h"
#include "io/mount.h"
#include "io/stream_file_sink.h"

namespace {

LogFile the_log;

// Output of help and of unattended runs reaches the console that started the program.
void attach_parent_console() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != INVALID_HANDLE_VALUE && out != nullptr && GetFileType(out) != FILE_TYPE_UNKNOWN)
    return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS))
    return;
  if (std::freopen("conout$", "w", stdout))
    std::fflush(stdout);
}

// Names reach the program in UTF-8, whatever the system's code page.
std::string current_directory() {
  DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::wstring cwd(length, L'\0');
  length = GetCurrentDirectoryW(length, &cwd[0]);
  cwd.resize(length < cwd.size() ? length : 0);
  return wide_to_utf8(cwd);
}

[[noreturn]] void start(RunContext &context) {
  // Before anything opens a URL.
  register_disk_providers();
  // Before the first box: the command line's own warning may need one.
  set_user_interface(&system_user_interface());
  set_in_use_questions(&in_use_dialogs());

  char locale[12];
  std::snprintf(locale, sizeof locale, ".%u", GetACP());
  std::setlocale(LC_ALL, locale);

  context.options.starting_directory = context.packages.local_dir = current_directory();

  std::vector<std::string> arguments = command_line_arguments();
  std::vector<char *> argv;
  for (std::string &argument : arguments)
    argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  // No log exists yet: the one line on standard error is all a script gets to see.
  if (!GetOption::GetInstance().parse_options(static_cast<int>(arguments.size()), argv.data(), nullptr)) {
    std::fprintf(stderr, "*** Invalid command line: %s\n", GetOption::GetInstance().error().c_str());
    std::fflush(stderr);
    std::exit(1);
  }
  take_option_values(context);

  // Known before the first box, which an unattended run must not wait on.
  set_unattended_mode(initial_unattended_mode(PackageManagerOption, UnattendedOption));
  if (!select_architecture(ArchOption, context.packages.is_64bit)) {
    std::string text = invalid_architecture_text(ArchOption);
    std::fprintf(stderr, "*** %s\n", text.c_str());
    std::fflush(stderr);
    early_box(text, "Invalid option", MB_ICONWARNING);
    std::exit(1);
  }

  if (unattended_mode() != 0 || HelpOption)
    attach_parent_console();

  set_file_sink(stream_file_sink());
  LogSingleton::SetInstance(the_log);
  the_log.close_with(context.outcome);
  register_starting_log_files(the_log, context.options.starting_directory);
  Log(LogLevel::Plain) << "Starting zelvan install, version " << setup_version << end_log;
  process_security.initialise(context.install.install_for == 525);

  if (HelpOption) {
    log_usage();
  } else if (needs_elevation(system_elevation(), NoAdminOption)) {
    the_log.exit(hand_over_to_elevated_copy(system_elevation(), command_line_tail(), the_log, context.outcome));
  } else {
    run_wizard(context);
  }

  the_log.exit(exit_status(context.outcome));
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Outlives the start, so that the closing line of an uncaught exception's exit can still read it.
  RunContext context;
  try {
    start(context);
  } catch (const std::exception &e) {
    report_uncaught_exception("main", e);
  }
}
