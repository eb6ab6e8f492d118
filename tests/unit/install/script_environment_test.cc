/*
 * Checks that script_environment turns a caller's variable list into the one a script gets: some
 * entries pass through, some are dropped and others are set from the given paths. Whole vectors
 * are compared, so the order of the result and the absence of extras count as much as the values.
 */
#include "install/script_environment.h"

#include <gtest/gtest.h>

namespace {

ScriptEnvironmentPaths paths(bool all_users) {
  ScriptEnvironmentPaths p;
  p.root = "C:\\Zelvan";
  p.bin = "C:\\Zelvan\\bin";
  p.usr_sbin = "C:\\Zelvan\\usr\\sbin";
  p.sbin = "C:\\Zelvan\\sbin";
  p.tmp = "C:\\Zelvan\\tmp";
  p.windows_directory = "C:\\Windows";
  p.all_users = all_users;
  return p;
}

TEST(ScriptEnvironment, KeepsTheSystemsEssentialsAndSetsTheEnvironmentsOwn) {
  // The old "Path" keeps only entries at or below the Windows directory, compared without case:
  // "c:\windows" stays, while "C:\Tools" goes, and so does "C:\WindowsApps\x", which merely begins
  // with the same letters.
  const std::vector<std::string> current = {
      "=C:=C:\\work",
      "ComSpec=C:\\Windows\\system32\\cmd.exe",
      "Path=C:\\Windows\\system32;C:\\Tools;c:\\windows;C:\\WindowsApps\\x;C:\\Windows\\System32\\Wbem",
      "SystemRoot=C:\\Windows",
      "USERPROFILE=C:\\users\\u",
      "windir=C:\\Windows",
      "HOME=/home/u",
      "TERM=xterm",
      "ZELVANFORALL=-A",
      "TMP=C:\\temp",
  };
  const std::vector<std::string> expected = {
      "=C:=C:\\work",
      "ComSpec=C:\\Windows\\system32\\cmd.exe",
      "SystemRoot=C:\\Windows",
      "USERPROFILE=C:\\users\\u",
      "windir=C:\\Windows",
      "ZELVANROOT=C:\\Zelvan",
      "PATH=C:\\Zelvan\\bin;C:\\Zelvan\\usr\\sbin;C:\\Zelvan\\sbin;C:\\Windows\\system32;c:\\windows;"
      "C:\\Windows\\System32\\Wbem",
      "SHELL=/bin/bash",
      "TEMP=C:\\Zelvan\\tmp",
      "TERM=dumb",
      "TMP=/tmp",
  };
  EXPECT_EQ(script_environment(current, paths(false)), expected);
}

TEST(ScriptEnvironment, AllUsersAddsTheFlagAndNoPathStillGivesTheEnvironmentsOwn) {
  // With no old Path to filter, PATH must end after sbin without a trailing semicolon.
  const std::vector<std::string> result = script_environment({"OS=Windows_NT"}, paths(true));
  const std::vector<std::string> expected = {
      "ZELVANROOT=C:\\Zelvan",
      "ZELVANFORALL=-A",
      "PATH=C:\\Zelvan\\bin;C:\\Zelvan\\usr\\sbin;C:\\Zelvan\\sbin",
      "SHELL=/bin/bash",
      "TEMP=C:\\Zelvan\\tmp",
      "TERM=dumb",
      "TMP=/tmp",
  };
  EXPECT_EQ(result, expected);
}

} // namespace
