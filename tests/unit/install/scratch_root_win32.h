// Test fixtures for the code that starts programs: a scratch install root with the environment's
// stand-in programs, and a bound on every wait so that a hang fails a test instead of stalling it.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "frame/utf8.h"
#include "install/process_list_win32.h"
#include "io/mount.h"
#include "remove_tree_win32.h"

namespace scratch {

namespace fs = std::filesystem;

// Where the build put the stand-ins; the build tree is a Linux path, drive Z: under Wine.
inline fs::path standin_dir() {
  std::string dir = "Z:" ZELVAN_STANDIN_DIR;
  for (char &c : dir)
    if (c == '/')
      c = '\\';
  return fs::path(dir);
}

inline std::string utf8(const fs::path &path) { return wide_to_utf8(path.wstring()); }


// A new directory under the system's temporary directory, made the install root of the mount
// table, removed with everything in it at the end. Its name holds a blank and parentheses, as
// "C:\Program Files (x86)" does, so every test also proves that command lines quote the root.
class ScratchRoot {
public:
  ScratchRoot() {
    // Test programs run side by side in Wine prefixes of their own, whose process ids repeat:
    // the name takes a random part, and a directory that exists already is never taken over.
    std::random_device random;
    do
      dir_ = fs::temp_directory_path() / ("zelvan root (" + std::to_string(random()) + ")");
    while (!fs::create_directory(dir_));
    fs::create_directories(dir_ / "bin");
    read_mounts(utf8(dir_));
    // The stand-ins must find the root through their current directory, as the installer sets it.
    SetEnvironmentVariableW(L"ZELVANROOT", nullptr);
  }
  ~ScratchRoot() { remove_tree(dir_); }
  ScratchRoot(const ScratchRoot &) = delete;
  ScratchRoot &operator=(const ScratchRoot &) = delete;

  fs::path path(const std::string &relative = "") const { return relative.empty() ? dir_ : dir_ / relative; }
  std::string native(const std::string &relative = "") const { return utf8(path(relative)); }

  // Copies a stand-in (bash.exe, kill.exe, standin_module.dll) into the root's bin directory.
  fs::path install_standin(const std::string &name, const std::string &as = "") const {
    fs::path target = dir_ / "bin" / (as.empty() ? name : as);
    fs::copy_file(standin_dir() / name, target, fs::copy_options::overwrite_existing);
    return target;
  }

  void write(const std::string &relative, const std::string &content) const {
    fs::create_directories(path(relative).parent_path());
    std::ofstream(path(relative), std::ios::binary) << content;
  }

  // Empty when the file is missing.
  std::string read(const std::string &relative) const {
    std::ifstream file(path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // Ends every process started from a program under the root, after a test timed out.
  void end_processes_from_root() const {
    const std::string prefix = native() + "\\";
    for (DWORD pid : list_processes())
      if (process_name(pid).rfind(prefix, 0) == 0)
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) {
          TerminateProcess(process, 1);
          CloseHandle(process);
        }
  }

private:
  fs::path dir_;
};

// Runs call on a thread of its own and waits at most limit for it. When the limit passes the test
// fails and the programs started from the root are ended, which lets a call waiting for them
// return; if it still does not, the test program stops rather than hang.
template <class Call>
auto within(std::chrono::seconds limit, const ScratchRoot &root, Call call) -> decltype(call()) {
  auto result = std::async(std::launch::async, call);
  if (result.wait_for(limit) == std::future_status::ready)
    return result.get();
  ADD_FAILURE() << "no result within " << limit.count() << " seconds";
  root.end_processes_from_root();
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Not abort(): under Wine that starts the crash debugger, which may wait for nobody.
    std::fputs("a call hangs even after its programs were ended\n", stderr);
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), 3);
  }
  return result.get();
}

} // namespace scratch
