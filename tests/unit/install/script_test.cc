#include "install/script.h"

#include <gtest/gtest.h>

namespace {

TEST(PostinstallScriptName, IsBelowEtcPostinstallAndNotADirectory) {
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
  EXPECT_TRUE(Script("/a/x.sh") == Script("/a/x.sh"));
  EXPECT_FALSE(Script("/a/x.sh") == Script("/a/X.sh"));
}

class ScriptCommandLine : public ::testing::Test {
protected:
  ScriptInterpreters interpreters{"C:\\Program Files (x86)\\Zelvan\\bin\\bash.exe", "C:\\windows\\system32\\cmd.exe"};

  std::optional<std::string> line(const std::string &name, const std::string &native, std::string *why = nullptr) {
    std::string refusal;
    std::optional<std::string> result = Script(name).command_line(interpreters, native, refusal);
    if (why)
      *why = refusal;
    return result;
  }
};

TEST_F(ScriptCommandLine, ShellGetsThePosixNameAndCmdTheNativePathBothQuoted) {
  EXPECT_EQ(line("/etc/postinstall/x.sh", "C:\\Program Files (x86)\\Zelvan\\etc\\postinstall\\x.sh"),
            "\"C:\\Program Files (x86)\\Zelvan\\bin\\bash.exe\" --norc --noprofile \"/etc/postinstall/x.sh\"");
  EXPECT_EQ(line("/etc/postinstall/X.SH", "ignored"),
            "\"C:\\Program Files (x86)\\Zelvan\\bin\\bash.exe\" --norc --noprofile \"/etc/postinstall/X.SH\"");
  EXPECT_EQ(line("/etc/preremove/p.bat", "C:\\Program Files (x86)\\Zelvan\\etc\\preremove\\p.bat"),
            "\"C:\\windows\\system32\\cmd.exe\" /d /s /c \"\"C:\\Program Files (x86)\\Zelvan\\etc\\preremove\\p.bat\"\"");
}

TEST_F(ScriptCommandLine, RefusesWhatHasNoInterpreterOrCannotBeCarried) {
  std::string why;
  EXPECT_EQ(line("/etc/postinstall/x.txt", "C:\\r\\x.txt", &why), std::nullopt);
  EXPECT_EQ(why, "");
  EXPECT_EQ(line("/etc/postinstall/noext", "C:\\r\\noext", &why), std::nullopt);
  for (const char *name : {"/etc/postinstall/a\"b.sh", "/etc/postinstall/100%.bat", "/etc/postinstall/a\nb.sh",
                           "/etc/postinstall/tab\t.sh"}) {
    EXPECT_EQ(line(name, "C:\\r\\x", &why), std::nullopt) << name;
    EXPECT_NE(why, "") << name;
  }
  EXPECT_EQ(line("/etc/postinstall/x.bat", "C:\\r%PATH%\\x.bat", &why), std::nullopt);
  EXPECT_EQ(line("/etc/postinstall/" + std::string(4096, 'a') + ".sh", "C:\\r", &why), std::nullopt);
  EXPECT_NE(why, "");
  interpreters = ScriptInterpreters();
  EXPECT_EQ(line("/etc/postinstall/x.sh", "C:\\r\\x.sh", &why), std::nullopt);
  EXPECT_EQ(line("/etc/postinstall/x.bat", "C:\\r\\x.bat", &why), std::nullopt);
}

} // namespace
