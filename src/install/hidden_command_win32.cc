#include "install/hidden_command.h"

#include <windows.h>

#include <random>

#include "frame/log.h"
#include "frame/utf8.h"
#include "io/long_path.h"
#include "io/mount.h"

namespace {

// Longer command lines are refused; scripts and the kill program need far less.
const size_t kCommandLineCapacity = 4096;
// Six characters are put after this to name a capture file.
const char kCaptureNameStem[] = "/var/log/setup.log.runX";
const int kCaptureNameAttempts = 100;
// Not const: the start-up record takes the title as a plain pointer.
wchar_t kWindowTitle[] = L"Zelvan Setup Post-Install Script";

std::string random_suffix(std::mt19937 &generator) {
  static const char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<size_t> pick(0, sizeof kCharacters - 2);
  std::string suffix;
  for (int i = 0; i < 6; ++i)
    suffix.push_back(kCharacters[pick(generator)]);
  return suffix;
}

// The file that receives the output of the started process. Each one is new on disk, so two
// runs of the installer (or two commands of one) never share one.
class CaptureFile {
public:
  // An invalid handle when the file cannot be made.
  CaptureFile() {
    static thread_local std::mt19937 generator(GetCurrentProcessId() ^ static_cast<unsigned>(GetTickCount64()) ^
                                               GetCurrentThreadId() * 2654435761u);
    for (int attempt = 0; attempt < kCaptureNameAttempts; ++attempt) {
      name_ = kCaptureNameStem + random_suffix(generator);
      const std::string native = to_native_backslash_path(name_);
      // A directory that cannot be made leaves the command without capture; it still runs.
      if (native.empty() || make_directories(false, native, 0755) != 0)
        return;
      long_form_ = long_path(native);
      SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
      // Whatever else inherits the handle may outlive the command: a program the command left
      // running, or (under Wine) the console host of the command. Shared for deleting, the file
      // is removed at once and goes when the last of them ends.
      handle_ = CreateFileW(long_form_.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
        break;
    }
    if (handle_ == INVALID_HANDLE_VALUE)
      Log(LogLevel::Plain) << "error: Unable to redirect output to '" << name_ << "'; using console" << end_log;
  }

  ~CaptureFile() {
    if (handle_ == INVALID_HANDLE_VALUE)
      return;
    CloseHandle(handle_);
    if (!DeleteFileW(long_form_.c_str()))
      Log(LogLevel::Plain) << "error: Unable to remove temporary file '" << name_ << "'" << end_log;
  }

  CaptureFile(const CaptureFile &) = delete;
  CaptureFile &operator=(const CaptureFile &) = delete;

  HANDLE handle() const { return handle_; }

  // Everything the process wrote, from the start of the file.
  std::string content() const {
    std::string text;
    if (SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
      return text;
    char piece[999];
    DWORD got = 0;
    while (ReadFile(handle_, piece, sizeof piece, &got, nullptr) && got > 0)
      text.append(piece, got);
    return text;
  }

private:
  std::string name_;
  std::wstring long_form_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Polled this often for a Cancel, which ends the process at once.
const DWORD kWaitStretch = 50; // milliseconds
// How long an ended process is given to go.
const DWORD kEndingWait = 10000; // milliseconds

// Waits for the process within the bounds; returns why it was ended, empty when it exited.
std::string wait_within(HANDLE process, const CommandWait &wait, const std::string &command_line) {
  CommandWaitWatch watch(wait);
  const ULONGLONG started = GetTickCount64();
  for (;;) {
    if (WaitForSingleObject(process, kWaitStretch) != WAIT_TIMEOUT)
      return std::string();
    const CommandWaitWatch::Step step = watch.after(std::chrono::milliseconds(GetTickCount64() - started));
    if (!step.report.empty())
      Log(LogLevel::Plain) << step.report << ": " << command_line << end_log;
    if (!step.end_reason.empty()) {
      Log(LogLevel::Plain) << "ending the command, as " << step.end_reason << ": " << command_line << end_log;
      TerminateProcess(process, ERROR_TIMEOUT);
      WaitForSingleObject(process, kEndingWait);
      return step.end_reason;
    }
  }
}

CommandOutcome start_and_wait(std::wstring command_line, const CaptureFile &capture, const CommandWait &wait,
                              const std::string &command_text) {
  const bool captured = capture.handle() != INVALID_HANDLE_VALUE;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.lpTitle = kWindowTitle;
  startup.dwX = 0;
  startup.dwY = 0;
  startup.dwFlags = STARTF_USEPOSITION;
  if (captured) {
    startup.dwFlags |= STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = capture.handle();
    startup.hStdError = capture.handle();
  }

  std::wstring directory;
  if (!utf8_to_wide(get_root_dir(), directory))
    directory.clear();

  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, captured,
                      captured ? CREATE_NO_WINDOW : CREATE_NEW_CONSOLE, nullptr,
                      directory.empty() ? nullptr : directory.c_str(), &startup, &process))
    return CommandOutcome{-static_cast<int64_t>(GetLastError()), std::string()};
  CloseHandle(process.hThread);
  CommandOutcome outcome;
  outcome.ended = wait_within(process.hProcess, wait, command_text);
  DWORD exit_code = 0;
  outcome.code = GetExitCodeProcess(process.hProcess, &exit_code) ? static_cast<int64_t>(exit_code)
                                                                  : -static_cast<int64_t>(GetLastError());
  CloseHandle(process.hProcess);
  return outcome;
}

} // namespace

CommandOutcome run_hidden_command(const std::string &command_line, const CommandWait &wait) {
  if (command_line.size() >= kCommandLineCapacity) {
    Log(LogLevel::Plain) << "error: command line of " << command_line.size() << " characters is too long to run: "
                         << command_line.substr(0, 200) << "..." << end_log;
    return CommandOutcome{-static_cast<int64_t>(ERROR_FILENAME_EXCED_RANGE), std::string()};
  }
  Log(LogLevel::Plain) << "running: " << command_line << end_log;
  std::wstring wide;
  if (!utf8_to_wide(command_line, wide)) {
    Log(LogLevel::Plain) << "error: command line is not valid UTF-8" << end_log;
    return CommandOutcome{-static_cast<int64_t>(ERROR_NO_UNICODE_TRANSLATION), std::string()};
  }

  CaptureFile capture;
  const CommandOutcome result = start_and_wait(wide, capture, wait, command_line);
  if (capture.handle() != INVALID_HANDLE_VALUE) {
    const std::string output = capture.content();
    if (!output.empty())
      Log(LogLevel::Detail) << output << end_log;
  }
  return result;
}
