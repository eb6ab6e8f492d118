/*
 * Tests how leftover postinstall scripts are found on disk and how failed ones are reported. One
 * test builds a directory tree, lists it with scripts_left_in and thins that list with
 * drop_recorded; the other feeds results batch by batch into ScriptFailures and compares the whole
 * text.
 */
#include "install/postinstall_scripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> names(const std::vector<Script> &scripts) {
  std::vector<std::string> result;
  for (const Script &s : scripts)
    result.push_back(s.full_name());
  return result;
}

TEST(LeftoverScripts, EveryFileButDoneOnesKeepingItsSubdirectory) {
  const fs::path top = fs::temp_directory_path() / "zelvan-leftover-scripts";
  // A run that stopped halfway may have left files here, and they would show up in the listing.
  fs::remove_all(top);
  fs::create_directories(top / "sub" / "deeper");
  // b.sh is made before a.bat, yet the expected list is sorted; x.DONE shows that the suffix
  // counts in either case.
  for (const char *name : {"b.sh", "a.bat", "a.sh.done", "sub/b.sh", "sub/deeper/c.sh", "sub/x.DONE"})
    std::ofstream(top / name) << "exit 0\n";
  std::vector<Script> left = scripts_left_in(top.string());
  EXPECT_EQ(names(left), (std::vector<std::string>{"/etc/postinstall/a.bat", "/etc/postinstall/b.sh",
                                                   "/etc/postinstall/sub/b.sh", "/etc/postinstall/sub/deeper/c.sh"}));
  // A recorded script runs in its package's batch only; its namesake in a subdirectory is another.
  drop_recorded(left, {Script("/etc/postinstall/b.sh"), Script("/etc/postinstall/gone.sh")});
  EXPECT_EQ(names(left), (std::vector<std::string>{"/etc/postinstall/a.bat", "/etc/postinstall/sub/b.sh",
                                                   "/etc/postinstall/sub/deeper/c.sh"}));
  // With the directory gone the listing must come back empty, not fail.
  fs::remove_all(top);
  EXPECT_TRUE(scripts_left_in(top.string()).empty());
}

TEST(ScriptFailures, OneHeadingPerBatchAndEveryScriptThatDidNotSucceed) {
  ScriptFailures failures;
  // The one script of this batch succeeds, so the text has no heading for it.
  failures.start_batch("quiet");
  failures.add(Script("/etc/postinstall/ok.sh"), ScriptResult{true, 0, ""});
  failures.start_batch("loud");
  failures.add(Script("/etc/postinstall/a.sh"), ScriptResult{true, 5, ""});
  failures.add(Script("/etc/postinstall/sub/b.bat"), ScriptResult{true, -2, ""});
  failures.add(Script("/etc/postinstall/none.txt"), ScriptResult{false, 0, "no interpreter runs \".txt\" scripts"});
  failures.start_batch("Unknown package");
  // Too large for a signed 32-bit number, this must not come out as -1, while the -2 above keeps
  // its sign.
  failures.add(Script("/etc/postinstall/c.sh"), ScriptResult{true, 4294967295, ""});
  // A reason takes the place of the exit code: 1460 does not appear in the text.
  failures.add(Script("/etc/postinstall/hang.sh"), ScriptResult{true, 1460, "it ran longer than 2 seconds"});
  EXPECT_EQ(failures.text(), "Package: loud\r\n\ta.sh exit code 5\r\n\tb.bat exit code -2\r\n"
                             "\tnone.txt could not be run: no interpreter runs \".txt\" scripts\r\n"
                             "Package: Unknown package\r\n\tc.sh exit code 4294967295\r\n"
                             "\thang.sh was ended: it ran longer than 2 seconds\r\n");
}

} // namespace
