#include "install/process_list_win32.h"

#include <algorithm>
#include <cctype>
#include <thread>

#include "install/command_wait.h"
#include "scratch_root_win32.h"
#include "test_log.h"

namespace {

using namespace std::chrono_literals;
using scratch::ScratchRoot;

bool contains(const std::vector<DWORD> &list, DWORD pid) { return std::find(list.begin(), list.end(), pid) != list.end(); }

std::wstring wide(const scratch::fs::path &path) { return path.wstring(); }

// holder.exe holding a file, started and waited for with a bound; ended when the test ends. What
// it says goes to a file beside the held one.
class Holder {
public:
  // Reports no failure itself: if the output file or the process cannot be created, process_ stays
  // null and ready() gives false.
  Holder(const std::string &how, const scratch::fs::path &file) : said_(file.wstring() + L".holder-said") {
    // The child can write through the output handle only if it is inheritable, which goes with the
    // TRUE passed to CreateProcessW.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE output = CreateFileW(said_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = output;
    startup.hStdError = output;
    // Widening how char by char works for ASCII options such as --load. The string is not const
    // because CreateProcessW may write into its command line.
    std::wstring command =
        L"\"" + wide(program()) + L"\" " + std::wstring(how.begin(), how.end()) + L" \"" + wide(file) + L"\"";
    PROCESS_INFORMATION info = {};
    if (output != INVALID_HANDLE_VALUE && CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                                         CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
      CloseHandle(info.hThread);
      process_ = info.hProcess;
      pid_ = info.dwProcessId;
    }
    // The child has its own inherited copy of the handle by now.
    if (output != INVALID_HANDLE_VALUE)
      CloseHandle(output);
  }

  // Waits for the end as well as asking for it, because Windows does not let a module's file be
  // deleted while a process has it loaded.
  ~Holder() {
    if (process_) {
      TerminateProcess(process_, 1);
      WaitForSingleObject(process_, 10000);
      CloseHandle(process_);
    }
  }

  static scratch::fs::path program() { return scratch::standin_dir() / "holder.exe"; }

  // True once the holder said "ready"; false when it ended or said nothing within the bound.
  bool ready() const {
    // 3000 rounds of 10 ms bound the wait to about 30 seconds; a holder that never started skips
    // the loop.
    for (int wait = 0; wait < 3000 && process_; ++wait) {
      std::ifstream said(scratch::fs::path(said_), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
      if (text.find("ready\n") != std::string::npos)
        return true;
      // This wait is both the pause between two looks at the file and the check that the holder
      // still runs.
      if (WaitForSingleObject(process_, 10) == WAIT_OBJECT_0)
        return false;
    }
    return false;
  }

  DWORD pid() const { return pid_; }
  // The exit status once the holder ended within the bound, else STILL_ACTIVE.
  DWORD ended_with(DWORD milliseconds) const {
    DWORD status = STILL_ACTIVE;
    if (WaitForSingleObject(process_, milliseconds) == WAIT_OBJECT_0)
      GetExitCodeProcess(process_, &status);
    return status;
  }

private:
  std::wstring said_;
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
};

class ProcessList : public ::testing::Test {
protected:
  ProcessList() : module_(root_.install_standin("standin_module.dll", "Zelvan Module.dll")) {}

  std::vector<std::string> messages() const { return log_.messages(); }

  TestLog &log_ = fresh_test_log();
  QuietStdout quiet_;
  ScratchRoot root_;
  // Must stay declared after root_: members are initialized in declaration order, and this one's
  // initializer uses root_.
  scratch::fs::path module_;
};

std::wstring upper(std::wstring text) {
  for (wchar_t &c : text)
    c = static_cast<wchar_t>(towupper(c));
  return text;
}

std::wstring lower(std::wstring text) {
  for (wchar_t &c : text)
    c = static_cast<wchar_t>(towlower(c));
  return text;
}

TEST_F(ProcessList, FindsTheHolderOfAModuleHoweverItsPathIsSpelled) {
  Holder holder("--load", module_);
  ASSERT_TRUE(holder.ready());
  std::wstring slashes = wide(module_);
  std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
  const std::wstring spellings[] = {
      wide(module_),         L"\\\\?\\" + wide(module_), upper(wide(module_)), L"\\\\?\\" + lower(wide(module_)),
      slashes,
  };
  for (const std::wstring &spelling : spellings) {
    EXPECT_TRUE(process_has_module(holder.pid(), spelling)) << scratch::utf8(spelling);
    EXPECT_EQ(processes_with_module(spelling), std::vector<DWORD>{holder.pid()}) << scratch::utf8(spelling);
  }
  // The main executable is a module too, and the name shows its path.
  EXPECT_EQ(processes_with_module(wide(Holder::program())), std::vector<DWORD>{holder.pid()});
  EXPECT_EQ(process_name(holder.pid()), scratch::utf8(Holder::program()) + " (pid " + std::to_string(holder.pid()) + ")");
}

TEST_F(ProcessList, AFileThatNobodyLoadedHasNoHolders) {
  Holder holder("--load", module_);
  ASSERT_TRUE(holder.ready());
  const scratch::fs::path unloaded = root_.install_standin("standin_module.dll", "unloaded.dll");
  EXPECT_EQ(processes_with_module(wide(unloaded)), std::vector<DWORD>());
  EXPECT_EQ(processes_with_module(wide(root_.path("bin\\missing.dll"))), std::vector<DWORD>());
  EXPECT_FALSE(process_has_module(holder.pid(), wide(unloaded)));
}

TEST_F(ProcessList, ThisProcessIsListedButNeverNamedAsAHolder) {
  wchar_t own[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  ASSERT_GT(length, 0u);
  const std::wstring own_path(own, length);
  EXPECT_TRUE(contains(list_processes(), GetCurrentProcessId()));
  EXPECT_TRUE(process_has_module(GetCurrentProcessId(), own_path));
  // The process does have its own executable loaded, as the check above shows, but the list of
  // holders leaves the caller out.
  EXPECT_EQ(processes_with_module(own_path), std::vector<DWORD>());
}

TEST_F(ProcessList, TheListGrowsUntilEveryProcessFits) {
  Holder holder("--load", module_);
  ASSERT_TRUE(holder.ready());
  // A new thread starts from a buffer of one id, so the list only comes out whole if it grows.
  std::vector<DWORD> listed;
  // join() makes the thread's write to listed visible here, so no lock is needed.
  std::thread([&] { listed = list_processes(); }).join();
  EXPECT_TRUE(contains(listed, GetCurrentProcessId()));
  EXPECT_TRUE(contains(listed, holder.pid()));
  // Sorting puts equal ids side by side for adjacent_find; a retry that appended to an earlier
  // attempt's ids would produce such pairs.
  std::vector<DWORD> sorted = listed;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an id listed twice";
}

TEST_F(ProcessList, TheStrongestStopTerminatesOnlyAProcessThatStillHasTheModule) {
  Holder holder("--load", module_);
  ASSERT_TRUE(holder.ready());
  const std::string succeeded = "TerminateProcess succeeded on pid " + std::to_string(holder.pid());

  // A process without the module (as when its id was given to another program) stays.
  stop_process(holder.pid(), 2, wide(root_.path("bin\\other.dll")), run_command_wait());
  // Survival can only be watched for a while, here 300 ms. The 10 seconds further down are an
  // upper bound, and that wait returns as soon as the process ends.
  EXPECT_EQ(holder.ended_with(300), STILL_ACTIVE);
  EXPECT_EQ(messages(), std::vector<std::string>());

  stop_process(holder.pid(), 2, wide(module_), run_command_wait());
  // This is -1 as a DWORD and tells the stop apart from Holder's destructor, which ends the
  // process with status 1.
  EXPECT_EQ(holder.ended_with(10000), 0xFFFFFFFFu);
  EXPECT_EQ(messages(), std::vector<std::string>{succeeded});
}

TEST_F(ProcessList, TheStrongestStopOnAnEndedProcessDoesNothing) {
  DWORD pid = 0;
  {
    Holder holder("--load", module_);
    ASSERT_TRUE(holder.ready());
    pid = holder.pid();
    stop_process(pid, 2, wide(module_), run_command_wait());
    ASSERT_EQ(holder.ended_with(10000), 0xFFFFFFFFu);
    // Ended, but the holder's handle still keeps the process object.
    TestLog &log = fresh_test_log();
    stop_process(pid, 2, wide(module_), run_command_wait());
    EXPECT_EQ(log.messages(), std::vector<std::string>());
  }
  // Ended and gone.
  TestLog &log = fresh_test_log();
  // The id may be in use again by now, but a new owner would not have this module loaded and so
  // would be left alone too.
  stop_process(pid, 2, wide(module_), run_command_wait());
  EXPECT_EQ(log.messages(), std::vector<std::string>());
}

struct SignalCase {
  int strength;
  const char *signal;
  const char *honoured; // the signals the kill stand-in carries out
  bool stops;
};

TEST_F(ProcessList, TheGentleStopsSendTheEnvironmentsSignals) {
  root_.install_standin("kill.exe");
  const SignalCase cases[] = {
      {0, "-TERM", "KILL\n", false},
      {0, "-TERM", "TERM\n", true},
      {1, "-KILL", "TERM\n", false},
      {1, "-KILL", "TERM\nKILL\n", true},
  };
  for (const SignalCase &c : cases) {
    SCOPED_TRACE(std::string(c.signal) + " honouring " + c.honoured);
    root_.write("etc\\kill-honours", c.honoured);
    // Emptied for each case, so that the log holds just the line of this stop.
    root_.write("var\\log\\kill.log", "");
    Holder holder("--load", module_);
    ASSERT_TRUE(holder.ready());
    const std::string pid = std::to_string(holder.pid());
    TestLog &log = fresh_test_log();
    scratch::within(30s, root_, [&] { stop_process(holder.pid(), c.strength, wide(module_), run_command_wait()); });
    // One line and no more: a TERM without effect is not followed up with a KILL.
    EXPECT_EQ(root_.read("var\\log\\kill.log"), std::string(c.signal) + " " + pid + "\n");
    const std::string command = "\"" + root_.native("bin\\kill.exe") + "\" " + c.signal + " " + pid;
    EXPECT_EQ(log.messages().at(0), "running: " + command);
    // A holder that should end gets up to 10 seconds, one that should survive is watched for 300
    // ms.
    EXPECT_EQ(holder.ended_with(c.stops ? 10000 : 300) != STILL_ACTIVE, c.stops);
  }
}

TEST_F(ProcessList, ThisProcessIsNeverStopped) {
  root_.install_standin("kill.exe");
  // Both signals are honoured, so one that got through would really end this test program.
  root_.write("etc\\kill-honours", "TERM\nKILL\n");
  wchar_t own[MAX_PATH];
  // The call fills own and yields its length before the string's constructor copies the
  // characters.
  const std::wstring own_path(own, GetModuleFileNameW(nullptr, own, MAX_PATH));
  // The path is one this process has loaded, so a check for the module alone would not hold the
  // stop back.
  for (int strength : {0, 1, 2})
    stop_process(GetCurrentProcessId(), strength, own_path, run_command_wait());
  EXPECT_EQ(root_.read("var\\log\\kill.log"), "");
  EXPECT_EQ(messages(), std::vector<std::string>());
}

} // namespace
