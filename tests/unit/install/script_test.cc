/*
 * Checks the parts of Script that start no process: recognising postinstall scripts by name,
 * splitting a name, building the command line and wording the outcome. The command line tests
 * share one helper that passes on the fixture's root and interpreters, so a test changes those
 * fields to set up its case. A refusal comes back as an empty optional with the reason in a
 * separate string.
 */
#include "install/script.h"

#include <gtest/gtest.h>

namespace {

TEST(PostinstallScriptName, IsBelowEtcPostinstallAndNotADirectory) {
  // The leading slash is optional, case is ignored and subdirectories count. A trailing slash
  // marks a directory, "etc/postinstallx.sh" shows that the prefix includes its slash, and
  // "usr/etc/postinstall/x" that it must stand at the front.
  const std::pair<const char *, bool> cases[] = {
      {"/etc/postinstall/x.sh", true},    {"etc/postinstall/x.sh", true},  {"ETC/PostInstall/x.sh", true},
      {"etc/postinstall/sub/y.bat", true}, {"etc/postinstall/", false},    {"etc/postinstall/sub/", false},
      {"etc/postinstallx.sh", false},      {"usr/etc/postinstall/x", false}, {"etc/preremove/x.sh", false},
  };
  for (const auto &[name, expected] : cases)
    EXPECT_EQ(is_postinstall_script(name), expected) << name;
}

TEST(ScriptNames, BaseNameAndExtension) {
  EXPECT_EQ(Script("/etc/postinstall/x.sh").base_name(), "x.sh");
  EXPECT_EQ(Script("/etc/postinstall/x.sh").extension(), ".sh");
  EXPECT_EQ(Script("/etc/postinstall/sub/a.b.bat").extension(), ".bat");
  EXPECT_EQ(Script("x").base_name(), "x");
  EXPECT_EQ(Script("/etc/postinstall/noext").extension(), "");
  // Equality respects case, unlike the prefix test in is_postinstall_script.
  EXPECT_TRUE(Script("/a/x.sh") == Script("/a/x.sh"));
  EXPECT_FALSE(Script("/a/x.sh") == Script("/a/X.sh"));
}

class ScriptCommandLine : public ::testing::Test {
protected:
  std::string root = "C:\\Program Files (x86)\\Zelvan";
  // Initialised from root, which therefore has to be declared first. Changing root later does not
  // change shell, so a test that expects a shell below the new root must set both.
  ScriptInterpreters interpreters{root + "\\bin\\bash.exe", "C:\\windows\\system32\\cmd.exe"};

  std::optional<std::string> line(const std::string &name, const std::string &native, std::string *why = nullptr) {
    std::string refusal;
    std::optional<std::string> result = Script(name).command_line(interpreters, root, native, refusal);
    if (why)
      *why = refusal;
    return result;
  }
};

TEST_F(ScriptCommandLine, ShellGetsThePosixNameAndCmdTheNameBelowTheRootBothQuoted) {
  EXPECT_EQ(line("/etc/postinstall/x.sh", "C:\\Program Files (x86)\\Zelvan\\etc\\postinstall\\x.sh"),
            "\"C:\\Program Files (x86)\\Zelvan\\bin\\bash.exe\" --norc --noprofile \"/etc/postinstall/x.sh\"");
  // The shell's line is built from the POSIX name alone, so the native path may be anything. The
  // extension matches without regard to case, but the name keeps its own.
  EXPECT_EQ(line("/etc/postinstall/X.SH", "ignored"),
            "\"C:\\Program Files (x86)\\Zelvan\\bin\\bash.exe\" --norc --noprofile \"/etc/postinstall/X.SH\"");
  EXPECT_EQ(line("/etc/preremove/p.bat", "C:\\Program Files (x86)\\Zelvan\\etc\\preremove\\p.bat"),
            "\"C:\\windows\\system32\\cmd.exe\" /d /s /c \"\"etc\\preremove\\p.bat\"\"");
  // A script the mount table puts outside the root is named by its whole path.
  EXPECT_EQ(line("/mnt/d/q.bat", "D:\\q.bat"), "\"C:\\windows\\system32\\cmd.exe\" /d /s /c \"\"D:\\q.bat\"\"");
  // A drive's root directory as the install root.
  root = "C:\\";
  // This root already ends in a backslash, so just its three characters are cut from the native
  // path; looking for the root plus another separator would find no match and leave the whole
  // path.
  EXPECT_EQ(line("/etc/postinstall/x.bat", "C:\\etc\\postinstall\\x.bat"),
            "\"C:\\windows\\system32\\cmd.exe\" /d /s /c \"\"etc\\postinstall\\x.bat\"\"");
}

TEST_F(ScriptCommandLine, ARootHoldingAPercentSignRunsBothKinds) {
  root = "C:\\100% %PATH% root";
  interpreters.shell = root + "\\bin\\bash.exe";
  EXPECT_EQ(line("/etc/postinstall/x.sh", root + "\\etc\\postinstall\\x.sh"),
            "\"C:\\100% %PATH% root\\bin\\bash.exe\" --norc --noprofile \"/etc/postinstall/x.sh\"");
  // The root's percent signs do not reach cmd, because its line holds only the part below the
  // root, etc\postinstall\x.bat.
  EXPECT_EQ(line("/etc/postinstall/x.bat", root + "\\etc\\postinstall\\x.bat"),
            "\"C:\\windows\\system32\\cmd.exe\" /d /s /c \"\"etc\\postinstall\\x.bat\"\"");
  // The shell expands no "%"; the command interpreter would, in the script's own name.
  EXPECT_EQ(line("/etc/postinstall/100%.sh", root + "\\etc\\postinstall\\100%.sh"),
            "\"C:\\100% %PATH% root\\bin\\bash.exe\" --norc --noprofile \"/etc/postinstall/100%.sh\"");
  std::string why;
  EXPECT_EQ(line("/etc/postinstall/100%.bat", root + "\\etc\\postinstall\\100%.bat", &why), std::nullopt);
  EXPECT_EQ(why, "its name holds a character that a command line cannot carry");
}

TEST_F(ScriptCommandLine, RefusesWhatHasNoInterpreterOrCannotBeCarriedSayingWhy) {
  const std::pair<const char *, const char *> refused[] = {
      {"/etc/postinstall/x.txt", "no interpreter runs \".txt\" scripts"},
      {"/etc/postinstall/noext", "its name has no extension"},
      {"/etc/postinstall/a\"b.sh", "its name holds a character that a command line cannot carry"},
      {"/etc/postinstall/a\nb.sh", "its name holds a character that a command line cannot carry"},
      {"/etc/postinstall/tab\t.sh", "its name holds a character that a command line cannot carry"},
      {"/etc/postinstall/tab\t.bat", "its name holds a character that a command line cannot carry"},
  };
  std::string why;
  for (const auto &[name, reason] : refused) {
    const std::string native = root + "\\" + name;
    EXPECT_EQ(line(name, native, &why), std::nullopt) << name;
    EXPECT_EQ(why, reason) << name;
  }
  // The name alone has 17 + 4096 + 3 = 4116 characters, past the limit of 4095 before the shell
  // and its options are added.
  EXPECT_EQ(line("/etc/postinstall/" + std::string(4096, 'a') + ".sh", "C:\\r", &why), std::nullopt);
  EXPECT_EQ(why, "its command line would be longer than 4095 characters");
  interpreters = ScriptInterpreters();
  // Default interpreters name no shell, which gives the same refusal as an unknown extension.
  EXPECT_EQ(line("/etc/postinstall/x.sh", "C:\\r\\x.sh", &why), std::nullopt);
  EXPECT_EQ(why, "no interpreter runs \".sh\" scripts");
  EXPECT_EQ(line("/etc/postinstall/x.bat", "C:\\r\\x.bat", &why), std::nullopt);
}

TEST(ScriptOutcome, SaysWhatBecameOfTheScript) {
  EXPECT_EQ((ScriptResult{true, 5, ""}).outcome_text(), "exit code 5");
  EXPECT_EQ((ScriptResult{true, -2, ""}).outcome_text(), "exit code -2");
  EXPECT_EQ((ScriptResult{false, 0, "No such file"}).outcome_text(), "could not be run: No such file");
  // A reason given for a script that ran means that it was ended, and the text then shows the
  // reason instead of the code.
  EXPECT_EQ((ScriptResult{true, 1460, "it ran longer than 30 minutes"}).outcome_text(),
            "was ended: it ran longer than 30 minutes");
  EXPECT_TRUE((ScriptResult{true, 0, ""}).succeeded());
  // Success needs all three: the script ran, its code is 0 and there is no reason. Here the reason
  // alone spoils it.
  EXPECT_FALSE((ScriptResult{true, 0, "setup was cancelled"}).succeeded());
  EXPECT_FALSE((ScriptResult{false, 0, "its name has no extension"}).succeeded());
}

} // namespace
