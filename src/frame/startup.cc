#include "frame/startup.h"

#include "frame/log.h"
#include "frame/message_ids.h"
#include "frame/options.h"
#include "frame/run_outcome.h"

bool select_architecture(const std::string &arch, bool &is_64bit) {
  if (arch.empty() || arch.find("64") != std::string::npos) {
    is_64bit = true;
    return true;
  }
  if (arch.find("32") != std::string::npos || arch.find("x86") != std::string::npos) {
    is_64bit = false;
    return true;
  }
  return false;
}

std::string invalid_architecture_text(const std::string &arch) {
  return "Invalid option for --arch:  \"" + arch + "\"";
}

int initial_unattended_mode(bool package_manager, bool quiet) {
  if (package_manager)
    return 2;
  return quiet ? 1 : 0;
}

std::string path_in_directory(const std::string &dir, const std::string &name) {
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/'))
    return dir + name;
  return dir + "\\" + name;
}

void register_starting_log_files(LogFile &log, const std::string &dir) {
  log.set_log_file(1, path_in_directory(dir, "setup.log.full"), false);
  log.set_log_file(0, path_in_directory(dir, "setup.log"), true);
}

int exit_status(const RunOutcome &outcome) {
  if (outcome.closing_message == msg::download_incomplete || outcome.closing_message == msg::installation_incomplete)
    return 1;
  return outcome.reboot_needed ? 118 : 0;
}

void log_usage() {
  std::ostream &out = Log(LogLevel::Plain);
  out << "\nCommand Line Options:\n";
  GetOption::GetInstance().print_usage(out);
}
