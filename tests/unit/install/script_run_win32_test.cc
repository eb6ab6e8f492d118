#include "install/script.h"

#include "install/command_wait.h"
#include "install/hidden_command.h"
#include "install/script_environment.h"
#include "scratch_root_win32.h"
#include "test_log.h"

namespace {

using namespace std::chrono_literals;
using scratch::ScratchRoot;
using scratch::within;

class ScriptRun : public ::testing::Test {
protected:
  ScriptRun() {
    root_.install_standin("bash.exe");
    prepare_script_environment(true);
    // The environment is prepared once per process; later roots need the shell of their own.
    script_interpreters().shell = root_.native("bin\\bash.exe");
  }

  ScriptResult run(const std::string &name) {
    // The name may be captured by reference: within returns only once the call on the other thread
    // is over, and otherwise ends the process.
    return within(30s, root_, [&] {
      return Script(name).run([](const std::string &line) { return run_hidden_command(line, run_command_wait()); });
    });
  }

  // Compares whole messages, so callers must give the complete text.
  bool logged(const std::string &message) const {
    for (const std::string &text : log_.messages())
      if (text == message)
        return true;
    return false;
  }

  QuietStdout quiet_;
  TestLog &log_ = fresh_test_log();
  ScratchRoot root_;
};

TEST_F(ScriptRun, ACleanExitLeavesOnlyTheDoneFileAndAFailureLeavesTheScript) {
  root_.write("etc\\postinstall\\ok.SH", "echo fine\n");
  // The leftover has other content than the script, so reading back "echo fine" shows that the
  // script's own text took its place.
  root_.write("etc\\postinstall\\ok.SH.done", "from an earlier run\n");
  const ScriptResult ok = run("/etc/postinstall/ok.SH");
  EXPECT_TRUE(ok.succeeded());
  EXPECT_FALSE(scratch::fs::exists(root_.path("etc\\postinstall\\ok.SH")));
  EXPECT_EQ(root_.read("etc\\postinstall\\ok.SH.done"), "echo fine\n");

  root_.write("etc\\postinstall\\bad.sh", "exit 5\n");
  // After a failure the leftover must be gone too, so that no .done file stands beside a script
  // that exited with 5.
  root_.write("etc\\postinstall\\bad.sh.done", "from an earlier run\n");
  const ScriptResult bad = run("/etc/postinstall/bad.sh");
  EXPECT_FALSE(bad.succeeded());
  EXPECT_TRUE(bad.ran);
  EXPECT_EQ(bad.code, 5);
  EXPECT_TRUE(logged("abnormal exit: exit code=5"));
  EXPECT_TRUE(scratch::fs::exists(root_.path("etc\\postinstall\\bad.sh")));
  EXPECT_FALSE(scratch::fs::exists(root_.path("etc\\postinstall\\bad.sh.done")));
}

TEST_F(ScriptRun, ScriptsThatCannotRunStartNothingAndSayWhy) {
  root_.write("etc\\postinstall\\notes.txt", "exit 3\n");
  root_.write("etc\\postinstall\\noext", "exit 3\n");
  root_.write("etc\\postinstall\\100%.bat", "exit 3\n");
  const std::pair<const char *, const char *> cases[] = {
      {"/etc/postinstall/notes.txt", "no interpreter runs \".txt\" scripts"},
      {"/etc/postinstall/noext", "its name has no extension"},
      {"/etc/postinstall/missing.sh", "No such file"},
      {"/etc/postinstall/100%.bat", "its name holds a character that a command line cannot carry"},
  };
  for (const auto &[name, why] : cases) {
    const ScriptResult result = run(name);
    EXPECT_FALSE(result.ran) << name;
    EXPECT_EQ(result.why, why) << name;
    EXPECT_TRUE(logged(std::string("can't run ") + name + ": " + why)) << name;
  }
  // Searching back from position 0 can match only at the start, so a result of 0 would mean that a
  // command line was logged as running.
  for (const std::string &text : log_.messages())
    EXPECT_NE(text.rfind("running: ", 0), 0u) << text;
  EXPECT_TRUE(scratch::fs::exists(root_.path("etc\\postinstall\\notes.txt")));
}

TEST_F(ScriptRun, ABatchScriptRunsByItsNameBelowTheRoot) {
  root_.write("etc\\postinstall\\ok.bat", "@exit 0\r\n");
  const ScriptResult ok = run("/etc/postinstall/ok.bat");
  EXPECT_TRUE(ok.succeeded()) << ok.code;
  EXPECT_TRUE(scratch::fs::exists(root_.path("etc\\postinstall\\ok.bat.done")));
  bool named_relative = false;
  // Under /s cmd strips the outer pair of quotes and leaves the inner pair around the name.
  // Finding the name directly after both shows that the root's path was left out.
  for (const std::string &text : log_.messages())
    if (text.rfind("running: ", 0) == 0 && text.find(" /d /s /c \"\"etc\\postinstall\\ok.bat\"\"") != std::string::npos)
      named_relative = true;
  EXPECT_TRUE(named_relative);
}

} // namespace
