#include "install/package_extraction.h"

#include <functional>
#include <vector>

#include "frame/log.h"
#include "frame/user_interface.h"
#include "frame/win32_types.h"
#include "install/file_holders.h"
#include "install/in_use_questions.h"
#include "install/install_run.h"
#include "install/upgrade_journal.h"
#include "io/archive.h"
#include "io/long_path.h"
#include "io/mount.h"
#include "io/native_file.h"

namespace {

// Retries before an unattended run goes on without the file.
const int kUnattendedRetries = 3;

std::string native_target(const PackageExtraction &package, const std::string &relative) {
  std::string native = to_native_path(package.prefix_path + relative);
  while (!native.empty() && (native.back() == '/' || native.back() == '\\'))
    native.pop_back();
  return native;
}

// Why the target cannot be written although no file holds it: it is a directory, the directory
// it belongs in could not be made, or it is a hard link to a file that is not there (one the
// archive holds later, or not at all). Empty for a target that may be in use.
std::string not_in_use_reason(archive &tar, const PackageExtraction &package, const std::string &native) {
  if (tar.entry().type == ARCHIVE_FILE_DIRECTORY)
    return "the directory could not be made";
  if (tar.entry().type == ARCHIVE_FILE_HARDLINK) {
    const std::string &target = tar.entry().link_target;
    if (native_get_attributes(long_path(native_target(package, target))) == kNoAttributes)
      return "it is a hard link to " + package.prefix_path + target +
             ", which is not there (a hard link must come after its file in the archive)";
  }
  const uint32_t attributes = native_get_attributes(long_path(native));
  if (attributes != kNoAttributes && (attributes & kAttributeDirectory))
    return "a directory stands in its place";
  const size_t separator = native.find_last_of("/\\");
  if (separator != std::string::npos) {
    const uint32_t parent = native_get_attributes(long_path(native.substr(0, separator)));
    if (parent == kNoAttributes || !(parent & kAttributeDirectory))
      return "its directory could not be made";
  }
  return std::string();
}

std::string process_text(const std::vector<unsigned long> &processes) {
  std::string text;
  for (unsigned long pid : processes) {
    const std::string name = holder_name(pid);
    Log(LogLevel::Detail) << name << end_log;
    if (!text.empty())
      text += "\r\n";
    text += name;
  }
  return text;
}

int ask_in_use(const std::string &relative, const std::vector<unsigned long> &processes, const std::string &text,
               int attempt) {
  if (unattended_mode() != 0)
    return attempt < kUnattendedRetries ? IDRETRY : IDCONTINUE;
  // Nobody to ask: the file is left for the reboot.
  InUseQuestions *questions = in_use_questions();
  if (!questions)
    return IDCONTINUE;
  if (processes.empty())
    return questions->retry_continue_box(
                              "Unable to extract /" + relative +
                                  "\r\nThe file is in use or some other error occurred.\r\nPlease stop all Zelvan "
                                  "processes and select \"Retry\", or\r\nselect \"Continue\" to go on anyway (you will "
                                  "need to reboot).\r\n",
                              "Error writing file", MB_ICONWARNING | MB_TASKMODAL | kRetryContinue);
  return questions->in_use_dialog("Unable to extract /" + relative, text, attempt);
}

// Asks (or, unattended, decides) whether to try again while the target is held, stopping the
// processes that hold it before each new try. try_again gives an extraction result: done, busy
// again, or failed (counted here). kTargetBusy when the package goes on without the file.
int retry_while_in_use(const std::string &native, const std::string &relative, PackageExtraction &package,
                       ExtractionContext &context, const std::function<int()> &try_again) {
  const std::wstring module = long_path(native);
  for (int attempt = 0; !package.ignore_in_use; ++attempt) {
    const std::vector<unsigned long> processes = processes_holding(module);
    const std::string text = process_text(processes);
    if (ask_in_use(relative, processes, text, attempt) != IDRETRY) {
      Log(LogLevel::Plain) << package.prefix_path << relative << " is in use: going on without it" << end_log;
      package.ignore_in_use = true;
      break;
    }
    Log(LogLevel::Plain) << package.prefix_path << relative << " is in use: retrying (attempt " << attempt + 1 << ")" << end_log;
    for (unsigned long pid : processes)
      stop_holder(pid, attempt, module, context.command_wait);
    if (!processes.empty())
      wait_until_released(module);
    const int result = try_again();
    if (result == archive::kFailed) {
      Log(LogLevel::Plain) << "Unable to extract " << package.prefix_path << relative << end_log;
      ++context.run.error_count;
      package.error_in_package = true;
    }
    if (result != archive::kTargetBusy)
      return result;
  }
  return archive::kTargetBusy;
}

// Asks the system to move source over target at the next reboot.
void schedule_reboot_replacement(const std::string &source, const std::string &target, ExtractionContext &context) {
  unsigned long error = 0;
  if (schedule_move_at_reboot(source, target, context.is_64bit, error)) {
    Log(LogLevel::Plain) << "Scheduled reboot replacement of file " << target << " with " << source << end_log;
    context.run.reboot_scheduled = true;
  } else {
    Log(LogLevel::Plain) << "Unable to schedule reboot replacement of file " << target << " with " << source
                         << " (Win32 Error " << error << ")" << end_log;
    ++context.run.error_count;
  }
}

void not_replacing(const std::string &relative, PackageExtraction &package, ExtractionContext &context) {
  ++context.run.error_count;
  Log(LogLevel::Plain) << "Not replacing in-use file " << package.prefix_url << package.prefix_path << relative
                       << end_log;
  package.error_in_package = true;
}

} // namespace

void extract_member_in_use(archive &tar, const std::string &relative, PackageExtraction &package,
                           ExtractionContext &context) {
  const std::string native = native_target(package, relative);
  const std::string reason = not_in_use_reason(tar, package, native);
  if (!reason.empty()) {
    Log(LogLevel::Plain) << "Unable to extract " << package.prefix_path << relative << ": " << reason << end_log;
    ++context.run.error_count;
    package.error_in_package = true;
    return;
  }
  const int result = retry_while_in_use(native, relative, package, context, [&] {
    return archive::extract_current(tar, package.prefix_url, package.prefix_path);
  });
  if (result != archive::kTargetBusy)
    return;
  if (!context.replace_at_reboot) {
    not_replacing(relative, package, context);
    return;
  }
  if (replace_on_reboot(tar, relative, package, context))
    package.error_in_package = true;
}

bool replace_on_reboot(archive &tar, const std::string &relative, PackageExtraction &package,
                       ExtractionContext &context) {
  const int result = archive::extract_current(tar, package.prefix_url, package.prefix_path, ".new");
  if (result != archive::kExtracted) {
    Log(LogLevel::Plain) << "Unable to install file " << package.prefix_url << package.prefix_path << relative
                         << ".new" << end_log;
    ++context.run.error_count;
    return true;
  }
  const std::string target = native_target(package, relative);
  schedule_reboot_replacement(target + ".new", target, context);
  return false;
}

void rename_member_in_use(const std::string &relative, PackageExtraction &package, ExtractionContext &context) {
  const std::string target = native_target(package, relative);
  const std::string beside = target + kBesideSuffix;
  const uint32_t attributes = native_get_attributes(long_path(target));
  if (attributes != kNoAttributes && (attributes & kAttributeDirectory)) {
    Log(LogLevel::Plain) << "Unable to extract " << package.prefix_path << relative
                         << ": a directory stands in its place" << end_log;
    ++context.run.error_count;
    package.error_in_package = true;
    native_unlink(beside);
    return;
  }
  // A read-only file refuses to be replaced as it refuses to be written; the old one goes all the same.
  if (attributes != kNoAttributes && (attributes & kAttributeReadOnly) &&
      native_set_attributes(long_path(target), attributes & ~kAttributeReadOnly) &&
      native_rename_replacing(beside, target) == 0)
    return;
  const int result = retry_while_in_use(target, relative, package, context, [&] {
    return native_rename_replacing(beside, target) == 0 ? archive::kExtracted : archive::kTargetBusy;
  });
  if (result != archive::kTargetBusy)
    return;
  if (!context.replace_at_reboot) {
    not_replacing(relative, package, context);
    native_unlink(beside);
    return;
  }
  // The replacement at reboot takes the ".new" name, as for a file extracted in place.
  if (native_rename_replacing(beside, target + ".new") != 0) {
    Log(LogLevel::Plain) << "Unable to install file " << package.prefix_url << package.prefix_path << relative
                         << ".new" << end_log;
    ++context.run.error_count;
    package.error_in_package = true;
    native_unlink(beside);
    return;
  }
  schedule_reboot_replacement(target + ".new", target, context);
}
