// An upgrade's steps on files kept in memory under "zelfile://": what the journal records at each
// step, writing members beside their targets, the renames, the undo and what only the old version
// had. The native build has no root, so the memory provider stands for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../io/archive_fixtures.h"
#include "install/upgrade_pass.h"
#include "io/archive_tar.h"
#include "io/file_pool.h"
#include "memory_provider.h"
#include "packages/file_list.h"
#include "test_log.h"

using namespace fixtures;

namespace {

const std::string kBeside = kBesideSuffix;

class UpgradePass : public ::testing::Test {
protected:
  void SetUp() override {
    root().clear();
    fresh_test_log();
  }
  static MemoryProvider &root() { return memory_provider("zelfile://"); }
  static std::string &file(const std::string &path) { return root().files[path]; }

  // Writes every member of the archive beside its target as an upgrade of "pkg" does, giving
  // "name=result" for each.
  std::vector<std::string> write_beside(const std::string &archive_bytes, UpgradeJournal &journal) {
    std::unique_ptr<io_stream> parent = memory_stream(archive_bytes);
    std::unique_ptr<archive_tar> tar = archive_tar::open_archive(parent);
    std::vector<std::string> results;
    while (tar->next_entry() == archive_next::entry)
      results.push_back(tar->entry().name + "=" + std::to_string(write_announced(*tar, tar->entry().name, journal)));
    return results;
  }

  static int write_announced(archive &tar, const std::string &name, UpgradeJournal &journal) {
    const std::optional<BesideWrite> how = announce_member_beside(tar, name, journal);
    return how ? write_member_beside(tar, *how) : archive::kFailed;
  }

  // The renames on one thread: the memory provider is not for threads.
  void rename(const std::vector<std::string> &written, std::vector<std::string> &busy) {
    FilePool pool(1);
    rename_written_members(written, pool, [&](const std::string &name) { busy.push_back(name); });
  }

  static void write_list(const std::string &package, const std::vector<std::string> &names,
                         const std::string &suffix = "") {
    FileListWriter list(package, suffix);
    for (const std::string &name : names)
      list.add(name);
  }
};

TEST_F(UpgradePass, JournalNamesEveryStepBeforeItIsTaken) {
  {
    UpgradeJournal journal("pkg", "2.0-1");
    ASSERT_TRUE(journal.ok());
    ASSERT_TRUE(journal.add_written("usr/bin/a"));
    // What a kill at this moment leaves: the version and the member about to be written.
    const std::optional<UpgradeRecord> cut = read_upgrade_journal("pkg");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->version, "2.0-1");
    EXPECT_EQ(cut->written, std::vector<std::string>{"usr/bin/a"});
    EXPECT_FALSE(cut->renaming);
    ASSERT_TRUE(journal.add_written("usr/share/b c"));
    EXPECT_TRUE(journal.wrote("usr/share/b c"));
    EXPECT_FALSE(journal.wrote("usr/share/b"));
    ASSERT_TRUE(journal.start_renaming());
  }
  // The renames begin only once the journal is on the disk.
  EXPECT_EQ(root().synced, std::vector<std::string>{"/etc/setup/pkg.upgrade"});
  UpgradeRecord record = *read_upgrade_journal("pkg");
  EXPECT_TRUE(record.renaming);
  EXPECT_FALSE(record.removing);
  ASSERT_TRUE(start_removing("pkg", record, {"usr/bin/old", "usr/share/old/"}));
  const UpgradeRecord read = *read_upgrade_journal("pkg");
  EXPECT_EQ(read.written, (std::vector<std::string>{"usr/bin/a", "usr/share/b c"}));
  EXPECT_EQ(read.old_only, (std::vector<std::string>{"usr/bin/old", "usr/share/old/"}));
  EXPECT_TRUE(read.removing);
  EXPECT_FALSE(read_upgrade_journal("other"));
}

TEST_F(UpgradePass, JournalTextCutOffOrUnknownIsReadForWhatItSays) {
  struct Case {
    const char *text;
    size_t written;
    bool renaming, removing;
  } cases[] = {
      {"", 0, false, false},
      // A kill while a line was written: the step it announces never began.
      {"version 2\nwritten a\nwrit", 1, false, false},
      {"version 2\nwritten a\nrenaming", 1, false, false},
      {"version 2\nwritten a\nrenaming\nremove x\nremoving\n", 1, true, true},
      {"version 2\nsomething else\nwritten\nrenaming\n", 0, true, false},
  };
  for (const Case &c : cases) {
    const UpgradeRecord record = parse_upgrade_journal(c.text);
    EXPECT_EQ(record.written.size(), c.written) << c.text;
    EXPECT_EQ(record.renaming, c.renaming) << c.text;
    EXPECT_EQ(record.removing, c.removing) << c.text;
  }
  EXPECT_EQ(journal_package("bash.upgrade"), std::optional<std::string>("bash"));
  EXPECT_FALSE(journal_package(".upgrade"));
  EXPECT_FALSE(journal_package("bash.lst.gz"));
}

TEST_F(UpgradePass, MembersAreWrittenBesideAndTheOldFilesStayUntilTheRenames) {
  QuietStdout quiet;
  file("/usr/bin/a") = "old a";
  file("/usr/bin/other") = "another package's";
  const std::string tar = tar_entry(tar_item("usr/share/new/", '5')) + tar_entry(tar_item("usr/bin/a", '0', "new a")) +
                          tar_entry(tar_item("usr/bin/a-link", '1', "", "usr/bin/a")) +
                          tar_entry(tar_item("usr/bin/o-link", '1', "", "usr/bin/other")) + tar_end();
  UpgradeJournal journal("pkg", "2.0-1");
  EXPECT_EQ(write_beside(tar, journal),
            (std::vector<std::string>{"usr/share/new/=0", "usr/bin/a=0", "usr/bin/a-link=0", "usr/bin/o-link=0"}));
  EXPECT_EQ(file("/usr/bin/a"), "old a");
  EXPECT_EQ(file("/usr/bin/a" + kBeside), "new a");
  // A hard link to a member of this pass links to what was written beside; to any other file, to it.
  EXPECT_EQ(root().links, (std::vector<std::string>{"/usr/bin/a-link" + kBeside + "=/usr/bin/a" + kBeside,
                                                    "/usr/bin/o-link" + kBeside + "=/usr/bin/other"}));
  // A directory is made where it goes and is nothing to rename.
  EXPECT_EQ(journal.record().written, (std::vector<std::string>{"usr/bin/a", "usr/bin/a-link", "usr/bin/o-link"}));

  std::vector<std::string> busy;
  rename(journal.record().written, busy);
  EXPECT_TRUE(busy.empty());
  EXPECT_EQ(file("/usr/bin/a"), "new a");
  EXPECT_EQ(file("/usr/bin/a-link"), "new a");
  EXPECT_FALSE(root().exists("/usr/bin/a" + kBeside));
}

TEST_F(UpgradePass, RenamesResumedByALaterRunSkipWhatIsDoneAndHandOnWhatIsHeld) {
  file("/usr/bin/a") = "new a";  // renamed before the kill
  file("/usr/bin/b" + kBeside) = "new b";
  file("/usr/bin/b") = "old b";
  std::vector<std::string> busy;
  root().fail_moves = true;
  rename({"usr/bin/a", "usr/bin/b"}, busy);
  EXPECT_EQ(busy, std::vector<std::string>{"usr/bin/b"});
  root().fail_moves = false;
  rename({"usr/bin/a", "usr/bin/b"}, busy);
  EXPECT_EQ(busy.size(), 1u);
  EXPECT_EQ(file("/usr/bin/b"), "new b");
  EXPECT_EQ(file("/usr/bin/a"), "new a");
}

TEST_F(UpgradePass, UndoLeavesTheOldVersionAsItWas) {
  file("/usr/bin/a") = "old a";
  write_list("pkg", {"usr/bin/a"});
  const std::string old_list = file("/etc/setup/pkg.lst.gz");
  {
    UpgradeJournal journal("pkg", "2.0-1");
    journal.add_written("usr/bin/a");
    file("/usr/bin/a" + kBeside) = "new a";
    journal.add_written("usr/bin/new");
    // Killed before this member was created.
    write_list("pkg", {"usr/bin/a", "usr/bin/new"}, kBeside);
  }
  const UpgradeRecord record = *read_upgrade_journal("pkg");
  undo_upgrade("pkg", record.written);
  EXPECT_EQ(root().files, (std::map<std::string, std::string>{{"/usr/bin/a", "old a"},
                                                              {"/etc/setup/pkg.lst.gz", old_list}}));
}

TEST_F(UpgradePass, WhatOnlyTheOldVersionListsIsComparedAsTheFileSystemNamesIt) {
  const std::vector<std::string> old_list = {"usr/", "usr/bin/", "usr/bin/Tool.exe", "usr/share/doc/x/README",
                                             "usr/share/doc/x/", "etc/old.conf"};
  const std::vector<std::string> new_list = {"usr/", "usr/bin/", "usr/bin/tool.EXE", "usr/share/doc/x/NEWS"};
  EXPECT_EQ(old_only_names(old_list, new_list),
            (std::vector<std::string>{"usr/share/doc/x/README", "usr/share/doc/x/", "etc/old.conf"}));
  EXPECT_TRUE(old_only_names(old_list, old_list).empty());
}

TEST_F(UpgradePass, TheNewListTakesTheOldOnesNameOnce) {
  write_list("pkg", {"usr/bin/old"});
  // Without a list written beside, the members written stand for it.
  EXPECT_EQ(new_file_list("pkg", {"usr/bin/a"}), std::vector<std::string>{"usr/bin/a"});
  write_list("pkg", {"usr/bin/a", "usr/share/"}, kBeside);
  EXPECT_EQ(new_file_list("pkg", {"usr/bin/a"}), (std::vector<std::string>{"usr/bin/a", "usr/share/"}));
  replace_file_list("pkg");
  EXPECT_EQ(read_file_list(file_list_url("pkg")), (std::vector<std::string>{"usr/bin/a", "usr/share/"}));
  // A later run finishing the same upgrade finds it done and keeps the new list.
  replace_file_list("pkg");
  EXPECT_EQ(read_file_list(file_list_url("pkg")), (std::vector<std::string>{"usr/bin/a", "usr/share/"}));
  EXPECT_FALSE(root().exists("/etc/setup/pkg.lst.gz" + kBeside));
}

} // namespace
