#include "install/hidden_command.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "scratch_root_win32.h"
#include "test_log.h"

namespace {

using namespace std::chrono_literals;
using scratch::ScratchRoot;
using scratch::within;

class HiddenCommand : public ::testing::Test {
protected:
  HiddenCommand() { shell_ = root_.install_standin("bash.exe"); }

  // The command line the script runner builds for a shell script.
  std::string shell_command(const std::string &script, const std::string &options = "--norc --noprofile") const {
    return "\"" + scratch::utf8(shell_) + "\" " + options + " \"" + script + "\"";
  }

  int64_t run(const std::string &command_line) { return run_within(command_line, CommandWait{}).code; }

  CommandOutcome run_within(const std::string &command_line, const CommandWait &wait) {
    return within(30s, root_, [&] { return run_hidden_command(command_line, wait); });
  }

  std::vector<std::string> details() const {
    std::vector<std::string> texts;
    for (const LogEntry &entry : log_.entries())
      if (entry.level == static_cast<int>(LogLevel::Detail))
        texts.push_back(entry.text);
    return texts;
  }

  bool logged(const std::string &message) const {
    const std::vector<std::string> messages = log_.messages();
    return std::find(messages.begin(), messages.end(), message) != messages.end();
  }

  bool logged_beginning(const std::string &start) const {
    for (const std::string &text : log_.messages())
      if (text.rfind(start, 0) == 0)
        return true;
    return false;
  }

  // Capture files left in the root's log directory. A removed one may stay visible while the
  // console host that Wine starts for a command still holds it; it goes within moments.
  std::vector<std::string> capture_files() const {
    std::vector<std::string> names = capture_files_now();
    for (int wait = 0; wait < 50 && !names.empty(); ++wait) {
      Sleep(100);
      names = capture_files_now();
    }
    return names;
  }

  std::vector<std::string> capture_files_now() const {
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto &entry : scratch::fs::directory_iterator(root_.path("var\\log"), missing))
      if (entry.path().filename().string().rfind("setup.log.run", 0) == 0)
        names.push_back(entry.path().filename().string());
    return names;
  }

  TestLog &log_ = fresh_test_log();
  QuietStdout quiet_;
  ScratchRoot root_;
  scratch::fs::path shell_;
};

struct ExitCase {
  std::string script;
  int64_t status;
};

TEST_F(HiddenCommand, GivesTheExitCodeAsAnUnsignedNumber) {
  const ExitCase cases[] = {
      {"exit 0\n", 0},
      {"exit 5\r\n", 5},
      {"# nothing but a comment\n\n", 0},
      {"exit 4294967295\n", 4294967295LL},
      {"no-such-command\n", 127},
  };
  for (const ExitCase &c : cases) {
    root_.write("etc\\postinstall\\x.sh", c.script);
    const std::string command = shell_command("/etc/postinstall/x.sh");
    EXPECT_EQ(run(command), c.status) << c.script;
    EXPECT_TRUE(logged("running: " + command));
  }
  EXPECT_EQ(capture_files(), std::vector<std::string>());
}

TEST_F(HiddenCommand, CopiesStandardOutputAndErrorIntoOneDetailEntry) {
  root_.write("etc\\postinstall\\x.sh", "echo first $ZELVAN_TEST_WORD line\n"
                                        "echo to  error >&2\n"
                                        "echo last\n"
                                        "exit 3\n");
  SetEnvironmentVariableW(L"ZELVAN_TEST_WORD", L"inherited");
  EXPECT_EQ(run(shell_command("/etc/postinstall/x.sh")), 3);
  SetEnvironmentVariableW(L"ZELVAN_TEST_WORD", nullptr);
  EXPECT_EQ(details(), std::vector<std::string>{"first inherited line\nto error\nlast\n"});
  // The capture directory was made for the run, and the capture file is gone again.
  EXPECT_TRUE(scratch::fs::is_directory(root_.path("var\\log")));
  EXPECT_EQ(capture_files(), std::vector<std::string>());
}

TEST_F(HiddenCommand, ASilentCommandLeavesNoDetailEntry) {
  root_.write("etc\\postinstall\\quiet.sh", "echo into a file >> /var/quiet.out\nexit 0\n");
  EXPECT_EQ(run(shell_command("/etc/postinstall/quiet.sh")), 0);
  EXPECT_EQ(root_.read("var\\quiet.out"), "into a file\n");
  EXPECT_EQ(details(), std::vector<std::string>());
}

TEST_F(HiddenCommand, CommandsRunningAtOnceKeepTheirOutputApart) {
  for (const char *name : {"a", "b"})
    root_.write(std::string("etc\\postinstall\\") + name + ".sh",
                std::string("echo ") + name + " before\nsleep 1\necho " + name + " after\n");
  // As once any command ran; two commands racing to make the directory is not the point here.
  scratch::fs::create_directories(root_.path("var\\log"));
  int64_t first = -1, second = -1;
  std::thread other([&] { second = run(shell_command("/etc/postinstall/b.sh")); });
  first = run(shell_command("/etc/postinstall/a.sh"));
  other.join();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  std::vector<std::string> outputs = details();
  std::sort(outputs.begin(), outputs.end());
  EXPECT_EQ(outputs, (std::vector<std::string>{"a before\na after\n", "b before\nb after\n"}));
  EXPECT_EQ(capture_files(), std::vector<std::string>());
}

TEST_F(HiddenCommand, AProgramThatCannotStartGivesMinusTheSystemError) {
  const std::string command = "\"" + root_.native("bin\\missing.exe") + "\" --norc";
  const int64_t result = run(command);
  EXPECT_EQ(result, -static_cast<int64_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(logged("running: " + command));
  EXPECT_EQ(details(), std::vector<std::string>());
  EXPECT_EQ(capture_files(), std::vector<std::string>());
}

TEST_F(HiddenCommand, ACommandLineOf4096CharactersIsRefusedWithoutStarting) {
  root_.write("etc\\postinstall\\mark.sh", "echo started >> /var/started\n");
  // The shell stand-in skips options, so one long option pads the command to the length wanted.
  const auto padded = [&](size_t length) {
    const std::string bare = shell_command("/etc/postinstall/mark.sh", "--");
    return shell_command("/etc/postinstall/mark.sh", "--" + std::string(length - bare.size(), 'x'));
  };
  const std::string longest = padded(4095);
  ASSERT_EQ(longest.size(), 4095u);
  EXPECT_EQ(run(longest), 0);
  EXPECT_EQ(root_.read("var\\started"), "started\n");

  const std::string refused = padded(4096);
  EXPECT_EQ(run(refused), -static_cast<int64_t>(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_EQ(run(padded(40000)), -static_cast<int64_t>(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_EQ(root_.read("var\\started"), "started\n");
  EXPECT_FALSE(logged("running: " + refused));
  EXPECT_TRUE(logged_beginning("error: command line of 4096 characters is too long to run: "));
}

TEST_F(HiddenCommand, ACommandPastItsLimitIsEndedWithTheWaitLogged) {
  root_.write("etc\\postinstall\\hang.sh", "echo before the hang\nsleep 60\necho never\n");
  const std::string command = shell_command("/etc/postinstall/hang.sh");
  const auto started = std::chrono::steady_clock::now();
  const CommandOutcome outcome = run_within(command, CommandWait{400ms, 150ms, nullptr});
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  EXPECT_EQ(outcome.ended, "it ran longer than 400 milliseconds");
  EXPECT_TRUE(logged("still running after 150 milliseconds (it is ended after 400 milliseconds): " + command));
  EXPECT_TRUE(logged("still running after 300 milliseconds (it is ended after 400 milliseconds): " + command));
  EXPECT_TRUE(logged("ending the command, as it ran longer than 400 milliseconds: " + command));
  // What it wrote before it was ended is kept.
  EXPECT_EQ(details(), std::vector<std::string>{"before the hang\n"});
  EXPECT_EQ(capture_files(), std::vector<std::string>());
}

std::atomic<bool> cancelled{false};

TEST_F(HiddenCommand, ACancelEndsTheCommandAtOnce) {
  root_.write("etc\\postinstall\\hang.sh", "sleep 60\n");
  const std::string command = shell_command("/etc/postinstall/hang.sh");
  cancelled = false;
  std::thread person([] {
    std::this_thread::sleep_for(300ms);
    cancelled = true;
  });
  const auto started = std::chrono::steady_clock::now();
  const CommandOutcome outcome = run_within(command, CommandWait{30min, 1min, [] { return cancelled.load(); }});
  const auto took = std::chrono::steady_clock::now() - started;
  person.join();
  EXPECT_LT(took, 5s);
  EXPECT_EQ(outcome.ended, "setup was cancelled");
  EXPECT_TRUE(logged("ending the command, as setup was cancelled: " + command));
}

} // namespace
