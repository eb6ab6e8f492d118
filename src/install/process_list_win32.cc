#include "install/process_list_win32.h"

#include <psapi.h>

#include "frame/log.h"
#include "frame/utf8.h"
#include "install/hidden_command.h"
#include "install/module_path.h"
#include "io/mount.h"

namespace {

const DWORD kLongestName = 4096;
const DWORD kQueryAccess = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ;
const UINT kTerminatedStatus = 0xFFFFFFFFu;

// Closes a process handle on every way out.
class ProcessHandle {
public:
  ProcessHandle(DWORD access, DWORD pid) : handle_(OpenProcess(access, FALSE, pid)) {}
  ~ProcessHandle() {
    if (handle_)
      CloseHandle(handle_);
  }
  ProcessHandle(const ProcessHandle &) = delete;
  ProcessHandle &operator=(const ProcessHandle &) = delete;

  explicit operator bool() const { return handle_ != nullptr; }
  HANDLE get() const { return handle_; }

private:
  HANDLE handle_;
};

bool same_path(const std::wstring &a, const std::wstring &b) {
  return !a.empty() &&
         CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
             CSTR_EQUAL;
}

// The module handles of the process, of 32-bit and 64-bit modules alike.
bool list_modules(HANDLE process, DWORD pid, std::vector<HMODULE> &modules) {
  modules.resize(1024);
  // A process that loads modules while it is asked may need more room each time; it is asked a
  // few times only.
  for (int round = 0; round < 8; ++round) {
    const DWORD capacity = static_cast<DWORD>(modules.size() * sizeof(HMODULE));
    DWORD needed = 0;
    if (!EnumProcessModulesEx(process, modules.data(), capacity, &needed, LIST_MODULES_ALL)) {
      const DWORD error = GetLastError();
      // A process that is starting or ending has no readable module list yet or any more.
      if (error != ERROR_PARTIAL_COPY)
        Log(LogLevel::Detail) << "EnumProcessModules failed " << error << " for pid " << pid << end_log;
      return false;
    }
    if (needed <= capacity) {
      modules.resize(needed / sizeof(HMODULE));
      return true;
    }
    modules.resize(needed / sizeof(HMODULE));
  }
  return false;
}

// long_form: a module_long_path.
bool has_module(HANDLE process, DWORD pid, const std::wstring &long_form) {
  std::vector<HMODULE> modules;
  if (!list_modules(process, pid, modules))
    return false;
  std::vector<wchar_t> name(kLongestName);
  for (HMODULE module : modules) {
    DWORD length = GetModuleFileNameExW(process, module, name.data(), kLongestName);
    if (length == 0)
      continue;
    if (same_path(module_long_path(std::wstring(name.data(), length)), long_form))
      return true;
  }
  return false;
}

bool still_running(HANDLE process) {
  DWORD status = 0;
  return GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
}

void send_signal(DWORD pid, const char *signal, const CommandWait &wait) {
  const std::string kill_program = to_native_backslash_path("/bin/kill.exe");
  run_hidden_command("\"" + kill_program + "\" " + signal + " " + std::to_string(pid), wait);
}

void terminate_holder(DWORD pid, const std::wstring &module_path) {
  ProcessHandle process(PROCESS_TERMINATE | kQueryAccess, pid);
  if (!process || !still_running(process.get()) || !has_module(process.get(), pid, module_long_path(module_path)))
    return;
  if (TerminateProcess(process.get(), kTerminatedStatus))
    Log(LogLevel::Detail) << "TerminateProcess succeeded on pid " << pid << end_log;
  else
    Log(LogLevel::Detail) << "TerminateProcess failed " << GetLastError() << " for pid " << pid << end_log;
}

} // namespace

// More processes than any system runs: the list stops growing there.
const size_t kMostProcesses = size_t(1) << 20;

std::vector<DWORD> list_processes() {
  // Grows until a whole list fits, and keeps its size for the next call of this thread.
  static thread_local std::vector<DWORD> ids(1);
  for (;;) {
    const DWORD capacity = static_cast<DWORD>(ids.size() * sizeof(DWORD));
    DWORD returned = 0;
    if (!EnumProcesses(ids.data(), capacity, &returned)) {
      Log(LogLevel::Detail) << "EnumProcesses failed " << GetLastError() << end_log;
      return {};
    }
    // A full buffer may have cut the list short.
    if (returned < capacity || ids.size() >= kMostProcesses)
      return std::vector<DWORD>(ids.begin(), ids.begin() + returned / sizeof(DWORD));
    ids.resize(ids.size() * 2);
  }
}

bool process_has_module(DWORD pid, const std::wstring &module_path) {
  ProcessHandle process(kQueryAccess, pid);
  return process && has_module(process.get(), pid, module_long_path(module_path));
}

std::vector<DWORD> processes_with_module(const std::wstring &module_path) {
  const std::wstring long_form = module_long_path(module_path);
  std::vector<DWORD> holders;
  if (long_form.empty())
    return holders;
  for (DWORD pid : list_processes()) {
    if (pid == GetCurrentProcessId())
      continue;
    ProcessHandle process(kQueryAccess, pid);
    if (process && has_module(process.get(), pid, long_form))
      holders.push_back(pid);
  }
  return holders;
}

std::string process_name(DWORD pid) {
  std::string path;
  ProcessHandle process(PROCESS_QUERY_LIMITED_INFORMATION, pid);
  std::vector<wchar_t> name(kLongestName);
  DWORD length = kLongestName;
  if (process && QueryFullProcessImageNameW(process.get(), 0, name.data(), &length))
    path = wide_to_utf8(std::wstring(name.data(), length));
  return path + " (pid " + std::to_string(pid) + ")";
}

void stop_process(DWORD pid, int strength, const std::wstring &module_path, const CommandWait &wait) {
  if (pid == GetCurrentProcessId())
    return;
  if (strength <= 0)
    send_signal(pid, "-TERM", wait);
  else if (strength == 1)
    send_signal(pid, "-KILL", wait);
  else
    terminate_holder(pid, module_path);
}
