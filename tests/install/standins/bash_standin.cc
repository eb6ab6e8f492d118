// A stand-in for the environment's shell, enough to run the scripts that tests give the installer.
// Under Wine a real shell (an ELF program) loses its exit code and output, so tests run this.
//
//   bash.exe [--option...] SCRIPT
//
// Options beginning with "--" are skipped. SCRIPT is a POSIX path under the root ("/etc/x.sh"
// becomes %ZELVANROOT%\etc\x.sh; the current directory when ZELVANROOT is unset), or a native path
// ("C:\..."), or a path relative to the current directory. One command per line, CRLF or LF;
// blank lines and lines beginning with "#" are skipped:
//
//   echo WORDS...            the words joined by one blank, then "\n", to standard output
//   echo WORDS... >&2        the same to standard error
//   echo WORDS... >> PATH    appended to PATH (POSIX under the root when it begins with "/")
//   sleep N                  waits N seconds
//   exit N                   ends with status N (0 to 4294967295)
//
// In the words, $NAME is replaced by the environment variable's value (empty when unset). The end
// of the script is status 0; a missing script, or a command not listed here, is status 127 with a
// message on standard error.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

namespace {

const int kNotFound = 127;

std::wstring widen(const std::string &text) {
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string narrow(const std::wstring &wide) {
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
  return text;
}

std::wstring environment_value(const std::wstring &name) {
  DWORD length = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (length == 0)
    return std::wstring();
  std::wstring value(length, L'\0');
  length = GetEnvironmentVariableW(name.c_str(), value.data(), length);
  value.resize(length);
  return value;
}

std::wstring root_directory() {
  std::wstring root = environment_value(L"ZELVANROOT");
  return root.empty() ? L"." : root;
}

bool is_native_absolute(const std::wstring &path) {
  return path.size() >= 2 && path[1] == L':';
}

// "/etc/x" under the root; anything else as it is.
std::wstring native_path(const std::wstring &path) {
  if (path.empty() || path[0] != L'/' || is_native_absolute(path))
    return path;
  std::wstring native = root_directory() + path;
  for (wchar_t &c : native)
    if (c == L'/')
      c = L'\\';
  return native;
}

std::vector<std::string> split_words(const std::string &line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
      ++at;
    size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t')
      ++at;
    if (at > start)
      words.push_back(line.substr(start, at - start));
  }
  return words;
}

bool is_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string expand_variables(const std::string &word) {
  std::string result;
  for (size_t at = 0; at < word.size();) {
    if (word[at] != '$' || at + 1 == word.size() || !is_name_character(word[at + 1])) {
      result.push_back(word[at++]);
      continue;
    }
    size_t start = ++at;
    while (at < word.size() && is_name_character(word[at]))
      ++at;
    result += narrow(environment_value(widen(word.substr(start, at - start))));
  }
  return result;
}

void write_to(FILE *stream, const std::string &text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

int fail(const std::string &message) {
  write_to(stderr, "bash: " + message + "\n");
  return kNotFound;
}

// -1 when the script goes on, else its status.
int run_echo(std::vector<std::string> words) {
  FILE *target = stdout;
  std::wstring append_path;
  if (!words.empty() && words.back() == ">&2") {
    target = stderr;
    words.pop_back();
  } else if (words.size() >= 2 && words[words.size() - 2] == ">>") {
    append_path = native_path(widen(words.back()));
    words.resize(words.size() - 2);
  }
  std::string line;
  for (const std::string &word : words)
    line += (line.empty() ? "" : " ") + expand_variables(word);
  line += "\n";
  if (append_path.empty()) {
    write_to(target, line);
    return -1;
  }
  FILE *file = _wfopen(append_path.c_str(), L"ab");
  if (!file)
    return fail("cannot append to " + narrow(append_path));
  write_to(file, line);
  std::fclose(file);
  return -1;
}

int run_line(const std::string &line) {
  std::vector<std::string> words = split_words(line);
  if (words.empty() || words[0][0] == '#')
    return -1;
  const std::string command = words[0];
  words.erase(words.begin());
  if (command == "echo")
    return run_echo(words);
  if (command == "sleep" && words.size() == 1) {
    Sleep(static_cast<DWORD>(std::strtoul(words[0].c_str(), nullptr, 10) * 1000));
    return -1;
  }
  if (command == "exit" && words.size() <= 1) {
    // The status as a 32-bit unsigned value, as the system keeps it.
    ExitProcess(words.empty() ? 0 : static_cast<UINT>(std::strtoul(words[0].c_str(), nullptr, 10)));
  }
  return fail("unknown command: " + line);
}

std::string read_file(FILE *file) {
  std::string content;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    content.append(chunk, got);
  return content;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
  // The shell writes "\n", not "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);

  int first = 1;
  while (first < argc && std::wstring(argv[first]).rfind(L"--", 0) == 0)
    ++first;
  if (first == argc)
    return fail("no script given");
  const std::wstring script = native_path(argv[first]);
  FILE *file = _wfopen(script.c_str(), L"rb");
  if (!file)
    return fail(narrow(argv[first]) + ": No such file or directory");
  const std::string content = read_file(file);
  std::fclose(file);

  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos)
      end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    int status = run_line(line);
    if (status >= 0)
      return status;
    start = end + 1;
  }
  return 0;
}
