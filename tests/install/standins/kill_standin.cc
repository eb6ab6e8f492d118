// A stand-in for the environment's kill program:
//
//   kill.exe -SIGNAL PID
//
// appends its arguments, joined by blanks, and "\n" to <root>\var\log\kill.log, the root being
// %ZELVANROOT% or else the current directory. It stops the process only when <root>\etc\kill-honours
// names the signal on a line of its own ("TERM", "KILL"), so that a test decides which signal
// works and can tell which attempt stopped a process. The status is always 0.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring root_directory() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD length = GetEnvironmentVariableW(L"ZELVANROOT", buffer, sizeof buffer / sizeof buffer[0]);
  if (length == 0 || length >= sizeof buffer / sizeof buffer[0])
    length = GetCurrentDirectoryW(sizeof buffer / sizeof buffer[0], buffer);
  return std::wstring(buffer, length);
}

std::string narrow(const std::wstring &wide) {
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
  return text;
}

void append_to_log(const std::wstring &root, const std::string &line) {
  CreateDirectoryW((root + L"\\var").c_str(), nullptr);
  CreateDirectoryW((root + L"\\var\\log").c_str(), nullptr);
  if (FILE *log = _wfopen((root + L"\\var\\log\\kill.log").c_str(), L"ab")) {
    std::fputs(line.c_str(), log);
    std::fclose(log);
  }
}

bool signal_honoured(const std::wstring &root, const std::string &signal) {
  FILE *file = _wfopen((root + L"\\etc\\kill-honours").c_str(), L"rb");
  if (!file)
    return false;
  bool found = false;
  char line[256];
  while (!found && std::fgets(line, sizeof line, file)) {
    std::string name(line);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
      name.pop_back();
    found = name == signal;
  }
  std::fclose(file);
  return found;
}

// The status a process ends with when a signal stops it, as the shell reports it.
UINT signal_status(const std::string &signal) { return signal == "KILL" ? 128 + 9 : 128 + 15; }

} // namespace

int wmain(int argc, wchar_t **argv) {
  const std::wstring root = root_directory();
  std::string line;
  for (int i = 1; i < argc; ++i)
    line += (i > 1 ? " " : "") + narrow(argv[i]);
  append_to_log(root, line + "\n");

  if (argc == 3 && argv[1][0] == L'-') {
    const std::string signal = narrow(argv[1] + 1);
    const DWORD pid = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
    if (signal_honoured(root, signal))
      if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) {
        TerminateProcess(process, signal_status(signal));
        CloseHandle(process);
      }
  }
  return 0;
}
