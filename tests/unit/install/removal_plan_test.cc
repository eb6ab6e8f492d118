#include "install/removal_plan.h"

#include <gtest/gtest.h>

#include "install/installed_file_index.h"
#include "install/member_placement.h"
#include "io/mount.h"
#include "test_log.h"

namespace {

using Names = std::vector<std::string>;

TEST(RemovalPlan, DeletesListedFilesAndTriesTheirDirectoriesDeepestFirst) {
  const RemovalPlan plan = plan_removal(
      {"usr/", "usr/share/", "usr/share/doc/p/", "usr/share/doc/p/README", "usr/bin/a.exe", "/usr/bin/b.exe",
       "opt/x/y/z.txt"},
      [](const std::string &) { return false; });
  EXPECT_EQ(plan.files, (Names{"usr/share/doc/p/README", "usr/bin/a.exe", "usr/bin/b.exe", "opt/x/y/z.txt"}));
  // usr and usr/bin are standard directories and never go.
  EXPECT_EQ(plan.directories, (Names{"usr/share/doc/p", "usr/share/doc", "usr/share", "opt/x/y", "opt/x", "opt"}));
  EXPECT_TRUE(plan.refused.empty());
}

TEST(RemovalPlan, NeverTouchesNamesLeavingTheRootNorTheInstallersOwnDirectories) {
  const RemovalPlan plan = plan_removal(
      {"../outside.txt", "usr/../../x", "C:/Windows/win.ini", "etc\\x", "etc/setup/p.lst.gz", "etc/postinstall/p.sh",
       "etc/preremove/p.sh", "var/log/p.log"},
      [](const std::string &) { return false; });
  EXPECT_EQ(plan.refused, (Names{"../outside.txt", "usr/../../x", "C:/Windows/win.ini", "etc\\x"}));
  EXPECT_EQ(plan.files, (Names{"etc/setup/p.lst.gz", "etc/postinstall/p.sh", "etc/preremove/p.sh", "var/log/p.log"}));
  EXPECT_EQ(plan.directories, (Names{"var"}));
}

// Entries are taken as extraction resolved them: "." and repeated "/" mean nothing, and the root
// or a standard directory never becomes a directory to remove.
TEST(RemovalPlan, ResolvesEntriesAsExtractionDid) {
  const RemovalPlan plan =
      plan_removal({"./", "./usr/local/bin/tool", "etc/./setup/x", "usr///bin/a.exe", "./usr/share/p/./", "./usr/bin/x"},
                   [](const std::string &) { return false; });
  EXPECT_EQ(plan.files, (Names{"usr/local/bin/tool", "etc/setup/x", "usr/bin/a.exe", "usr/bin/x"}));
  EXPECT_EQ(plan.directories, (Names{"usr/share/p", "usr/share"}));
  EXPECT_TRUE(plan.refused.empty());
}

class InstalledFiles : public ::testing::Test {
protected:
  // The default mounts: /usr/bin is the root's bin, /usr/lib its lib.
  void SetUp() override {
    fresh_test_log();
    read_mounts("C:\\zelvan");
  }
  QuietStdout quiet;
};

// Another package's file under another spelling of the same path stays: through the mounts and
// without regard to case, accented letters included.
TEST_F(InstalledFiles, AnotherSpellingOfAnotherPackagesFileIsKept) {
  InstalledFileIndex index;
  index.add_package("old", {"bin/tool.exe", "usr/lib/libx.a", "usr/share/\xc3\x89t\xc3\xa9/a", "./usr/bin/gone.exe",
                            "usr/share/only-old"});
  index.add_package("new", {"usr///bin/tool.exe", "lib/LIBX.A", "usr/share/\xc3\xa9t\xc3\xa9/A"});
  const RemovalPlan plan = plan_removal({"bin/tool.exe", "usr/lib/libx.a", "usr/share/\xc3\x89t\xc3\xa9/a",
                                         "./usr/bin/gone.exe", "usr/share/only-old"},
                                        [&](const std::string &name) { return index.listed_by_other(name, "old"); });
  EXPECT_EQ(plan.files, (Names{"usr/bin/gone.exe", "usr/share/only-old"}));
  EXPECT_EQ(plan.shared, (Names{"bin/tool.exe", "usr/lib/libx.a", "usr/share/\xc3\x89t\xc3\xa9/a"}));
  // The German sharp s has no upper case of its own in Windows' table.
  index.add_package("sharp", {"usr/share/stra\xc3\x9f" "e"});
  EXPECT_FALSE(index.listed_by_other("usr/share/STRASSE", "other"));
}

// A file, link or other non-directory member never takes the place of a directory the
// installation keeps or one holding another package's files; any other name is free.
TEST_F(InstalledFiles, MembersThatAreNoDirectoriesNeverReplaceKeptDirectories) {
  InstalledFileIndex index;
  index.add_package("tools", {"usr/bin/tool.exe", "usr/share/tools/", "usr/share/tools/doc/README", "opt/x/"});
  index.add_package("self", {"usr/share/self/a"});
  const struct {
    const char *relative;
    bool kept;
  } cases[] = {
      {"usr/bin", true},     {"etc", true},          {"ETC/setup", true},       {"etc/postinstall", true},
      {"var", true},         {"usr/local", true},    {"", true},                {"bin", true},
      {"usr/share", true},   {"usr/share/tools", true}, {"USR/Share/Tools/doc", true},
      {"usr/share/self", false}, {"usr/share/tools/doc/README", false}, {"opt/x", false},
      {"usr/share/toolsx", false}, {"usr/bin/tool.exe", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(kept_directory_reason(c.relative, "self", index).empty(), !c.kept) << c.relative;
  EXPECT_EQ(kept_directory_reason("usr/bin", "self", index), "the installation keeps that directory");
  EXPECT_EQ(kept_directory_reason("usr/share/tools", "self", index),
            "another installed package has files in that directory");
  // Its own directories are the package's to replace.
  EXPECT_TRUE(kept_directory_reason("usr/share/tools", "tools", index).empty());
  index.remove_package("tools");
  EXPECT_TRUE(kept_directory_reason("usr/share/tools", "self", index).empty());
}

TEST(RemovalPlan, LeavesFilesThatAnotherInstalledPackageLists) {
  InstalledFileIndex index;
  index.add_package("old", {"usr/bin/moved.exe", "usr/bin/old.exe", "usr/share/old/"});
  index.add_package("new", {"usr/bin/", "./usr/BIN/Moved.exe", "usr/bin/new.exe"});
  const RemovalPlan plan = plan_removal({"usr/bin/moved.exe", "usr/bin/old.exe", "usr/share/old/"},
                                        [&](const std::string &name) { return index.listed_by_other(name, "old"); });
  EXPECT_EQ(plan.files, (Names{"usr/bin/old.exe"}));
  EXPECT_EQ(plan.shared, (Names{"usr/bin/moved.exe"}));
  EXPECT_EQ(plan.directories, (Names{"usr/share/old", "usr/share"}));

  EXPECT_TRUE(index.listed_by_other("usr/bin/moved.exe", "new"));
  index.remove_package("old");
  EXPECT_FALSE(index.listed_by_other("usr/bin/moved.exe", "new"));
  EXPECT_TRUE(index.listed_by_other("usr/bin/moved.exe", "other"));
  EXPECT_FALSE(index.listed_by_other("usr/bin/old.exe", "new"));
}

} // namespace
