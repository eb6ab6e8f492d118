#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "frame/run_outcome.h"
#include "frame/user_interface.h"
#include "gui/directory_pages.h"
#include "gui/unattended_end.h"
#include "gui/wizard_messages.h"
#include "io/mount.h"
#include "packages/install_source.h"
#include "scripted_boxes.h"
#include "test_log.h"

namespace {

class DirectoryPagesTest : public ::testing::Test {
protected:
  ~DirectoryPagesTest() override { set_unattended_mode(0); }
  RunOutcome outcome;
  std::vector<std::string> box_texts() const {
    std::vector<std::string> texts;
    for (const ShownBox &box : boxes.shown())
      texts.push_back(box.text);
    return texts;
  }
  bool logged(const std::string &text) const {
    for (const std::string &line : log.messages())
      if (line == text)
        return true;
    return false;
  }
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  ScriptedBoxes boxes;
};

const char *const kNotAbsolute =
    "The install directory must be absolute, with both a drive letter and leading slash, like C:\\Zelvan";
const char *const kDriveRoot = "Warning: we recommend you do not use the root of your hard drive as the zelvan root, "
                               "to prevent possible conflicts with other programs.  Proceed anyway?";
const char *const kBlanks =
    "You should not choose a root path that include spaces in directory names.  Proceed anyway?";

// A disk of paths: each is a directory or a file; everything else is missing. Directories made
// and removed are recorded; the write test answers from a set of read-only directories.
class FakeRoot : public RootSystem {
public:
  std::set<std::string> directories{"C:\\", "c:\\", "D:\\", "D:/"}, files, read_only, unmakeable;
  std::vector<std::string> made, removed, written;
  std::string missing_drive = "Q:";

  Probe probe(const std::string &path) override {
    if (directories.count(path))
      return Probe{Probe::directory, 0};
    return files.count(path) ? Probe{Probe::not_directory, 267} : Probe{Probe::missing, 3};
  }
  bool drive_exists(const std::string &drive) override { return drive != missing_drive; }
  unsigned long make_directory(const std::string &path) override {
    if (unmakeable.count(path))
      return 206;
    made.push_back(path);
    directories.insert(path);
    return 0;
  }
  void remove_directory(const std::string &path) override {
    removed.push_back(path);
    directories.erase(path);
  }
  unsigned long write_test(const std::string &directory) override {
    written.push_back(directory);
    return read_only.count(directory) ? 5 : 0;
  }
  std::string error_text(unsigned long error) override { return "error " + std::to_string(error); }
};

} // namespace

TEST(RootPaths, SeparatorsFormsAndDriveRoots) {
  struct Case {
    const char *text, *stripped;
    bool absolute_root, drive_root;
  } cases[] = {
      // A drive's root keeps its separator: "C:" alone is relative to the drive's current directory.
      {"C:\\", "C:\\", true, true},
      {"C:\\\\/", "C:\\", true, true},
      {"c:/", "c:/", true, true},
      {"C:", "C:", false, false},
      {"C:Zelvan", "C:Zelvan", false, false},
      {"C:\\Zelvan\\", "C:\\Zelvan", true, false},
      {"C:/Zel van//\\", "C:/Zel van", true, false},
      {"\\Zelvan", "\\Zelvan", false, false},
      {"Zelvan", "Zelvan", false, false},
      {"1:\\Zelvan", "1:\\Zelvan", false, false},
      {"\\\\server\\share\\", "\\\\server\\share", false, false},
      {"", "", false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(strip_trailing_separators(c.text), c.stripped) << c.text;
    const std::string root = strip_trailing_separators(c.text);
    EXPECT_EQ(is_absolute_root(root), c.absolute_root) << c.text;
    EXPECT_EQ(is_absolute_root(root) && is_drive_root(root), c.drive_root) << c.text;
  }
  EXPECT_TRUE(is_absolute_path("\\\\server\\share"));
  EXPECT_FALSE(is_absolute_path("cache"));
}

TEST_F(DirectoryPagesTest, RootChecksAskAndRefuse) {
  FakeRoot usable;
  struct Case {
    const char *root, *starting;
    std::vector<int> answers;
    ImageWidth installed;
    int expected;
    std::vector<std::string> boxes;
  } cases[] = {
      {"C:", "C:\\zelvan64", {}, ImageWidth::unknown, -1, {kNotAbsolute}},
      {"C:Zelvan", "C:\\zelvan64", {}, ImageWidth::unknown, -1, {kNotAbsolute}},
      {"", "C:\\zelvan64", {}, ImageWidth::unknown, -1, {kNotAbsolute}},
      {"C:\\", "C:\\zelvan64", {IDNO}, ImageWidth::unknown, -1, {kDriveRoot}},
      {"D:/", "C:\\zelvan64", {IDYES}, ImageWidth::unknown, 0, {kDriveRoot}},
      // Already the root when the page opened: not asked again.
      {"c:\\", "C:\\", {}, ImageWidth::unknown, 0, {}},
      {"C:\\Program Files\\Zelvan", "C:\\zelvan64", {IDNO}, ImageWidth::unknown, -1, {kBlanks}},
      {"C:\\Program Files\\Zelvan", "C:\\zelvan64", {IDYES}, ImageWidth::unknown, 0, {kBlanks}},
      {"C:\\zelvan64", "C:\\zelvan64", {}, ImageWidth::bits64, 0, {}},
      {"C:\\zelvan", "C:\\zelvan64", {}, ImageWidth::bits32, -1, {target_mismatch_text(true)}},
      {"C:\\zelvan", "C:\\zelvan64", {}, ImageWidth::other, -1, {target_mismatch_text(true)}},
  };
  for (const Case &c : cases) {
    ScriptedBoxes scripted;
    for (int answer : c.answers)
      scripted.answer(answer);
    int probes = 0;
    std::string refusal;
    const int result = check_root(RootChoice{c.root, c.starting, 525, true}, usable,
                                  [&] { return ++probes, c.installed; }, refusal);
    EXPECT_EQ(result, c.expected) << c.root;
    std::vector<std::string> texts;
    for (const ShownBox &box : scripted.shown())
      texts.push_back(box.text);
    EXPECT_EQ(texts, c.boxes) << c.root;
    EXPECT_EQ(refusal.empty(), result == 0) << c.root;
    // The disk is read only for a root that passed everything else.
    EXPECT_EQ(probes, result == 0 || c.installed != ImageWidth::unknown ? 1 : 0) << c.root;
  }
  ScriptedBoxes scripted;
  std::string refusal;
  check_root(RootChoice{"C:\\zelvan", "", 525, true}, usable, [] { return ImageWidth::bits32; }, refusal);
  ASSERT_EQ(scripted.shown().size(), 1u);
  EXPECT_STREQ(scripted.shown()[0].caption.c_str(), "Target CPU mismatch");
  EXPECT_EQ(scripted.shown()[0].type & MB_TYPEMASK, MB_OK);
}

TEST(RootNames, WhatWindowsCannotHandleIsNamed) {
  struct Case {
    const char *root, *problem;
  } cases[] = {
      {"C:\\Zelvan", ""},
      {"C:\\", ""},
      {"C:\\a.b\\.x\\ y", ""},
      {"C:\\Zelvan.", "the name \"Zelvan.\" ends in a dot, which Windows cannot handle"},
      {"C:\\Zel van \\x", "the name \"Zel van \" ends in a blank, which Windows cannot handle"},
      {"C:/a/b..", "the name \"b..\" ends in a dot, which Windows cannot handle"},
      {"C:\\a\\..\\b", "it names \"..\"; give the root without \".\" and \"..\""},
      {"C:\\.\\b", "it names \".\"; give the root without \".\" and \"..\""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(root_name_problem(c.root), c.problem) << c.root;
}

TEST(RootUse, AMissingRootIsMadeForTheTestAndRemovedAgain) {
  FakeRoot disk;
  disk.directories.insert("C:\\Users");
  EXPECT_EQ(root_problem(disk, "C:\\Users\\me\\Zelvan"), "");
  EXPECT_EQ(disk.made, (std::vector<std::string>{"C:\\Users\\me", "C:\\Users\\me\\Zelvan"}));
  EXPECT_EQ(disk.written, std::vector<std::string>{"C:\\Users\\me\\Zelvan"});
  EXPECT_EQ(disk.removed, (std::vector<std::string>{"C:\\Users\\me\\Zelvan", "C:\\Users\\me"}));
  // A root that exists is only written to.
  FakeRoot existing;
  existing.directories.insert("C:\\Zelvan");
  EXPECT_EQ(root_problem(existing, "C:\\Zelvan"), "");
  EXPECT_TRUE(existing.made.empty());
  EXPECT_TRUE(existing.removed.empty());
}

TEST(RootUse, EachProblemIsNamed) {
  struct Case {
    const char *root, *problem;
    std::vector<std::string> made_and_removed;
  } cases[] = {
      {"Q:\\Zelvan", "the drive Q: does not exist", {}},
      {"C:\\Zelvan.", "the name \"Zelvan.\" ends in a dot, which Windows cannot handle", {}},
      {"C:\\file", "\"C:\\file\" is a file, not a directory", {}},
      {"C:\\file\\Zelvan", "\"C:\\file\" is a file, not a directory", {}},
      {"C:\\ro", "\"C:\\ro\" cannot be written: error 5", {}},
      {"C:\\ro\\new\\Zelvan", "\"C:\\ro\\new\" cannot be made: error 206", {}},
      {"C:\\long\\Zelvan", "\"C:\\long\\Zelvan\" cannot be made: error 206", {"C:\\long"}},
      {"E:\\Zelvan", "the drive E: cannot be read", {}},
      {"C:\\old", "\"C:\\old\\var\\log\" is a file, not a directory", {}},
      {"C:\\older", "\"C:\\older\\etc\" is a file, not a directory", {}},
  };
  for (const Case &c : cases) {
    FakeRoot disk;
    disk.files = {"C:\\file", "C:\\old\\var\\log", "C:\\older\\etc"};
    disk.directories.insert({"C:\\ro", "C:\\old", "C:\\old\\var", "C:\\older"});
    disk.read_only = {"C:\\ro"};
    disk.unmakeable = {"C:\\ro\\new", "C:\\long\\Zelvan"};
    EXPECT_EQ(root_problem(disk, c.root), c.problem) << c.root;
    EXPECT_EQ(disk.made, c.made_and_removed) << c.root;
    EXPECT_EQ(disk.removed, c.made_and_removed) << c.root;
  }
}

TEST_F(DirectoryPagesTest, AnUnusableRootIsRefusedWithItsProblemBeforeAnyQuestion) {
  FakeRoot disk;
  disk.read_only = {"C:\\"};
  for (int mode : {0, 1}) {
    set_unattended_mode(mode);
    ScriptedBoxes scripted;
    std::string refusal;
    int probes = 0;
    EXPECT_EQ(check_root(RootChoice{"C:\\", "D:\\x", 525, true}, disk,
                         [&] { return ++probes, ImageWidth::unknown; }, refusal),
              -1);
    EXPECT_EQ(refusal, "the install root C:\\ cannot be used: \"C:\\\" cannot be written: error 5");
    EXPECT_EQ(probes, 0);
    std::vector<std::string> texts;
    for (const ShownBox &box : scripted.shown())
      texts.push_back(box.text);
    // The drive-root question is not asked of a root that cannot be used anyway.
    EXPECT_EQ(texts, mode == 0 ? std::vector<std::string>{"The install root C:\\ cannot be used: \"C:\\\" cannot "
                                                          "be written: error 5."}
                               : std::vector<std::string>{});
  }
  EXPECT_TRUE(logged("mbox note: The install root C:\\ cannot be used: \"C:\\\" cannot be written: error 5."));
}

TEST_F(DirectoryPagesTest, RootLogLineNamesWhoItIsFor) {
  FakeRoot usable;
  std::string refusal;
  auto nothing = [] { return ImageWidth::unknown; };
  EXPECT_EQ(check_root(RootChoice{"C:\\Zelvan", "", 526, true}, usable, nothing, refusal), 0);
  EXPECT_EQ(check_root(RootChoice{"C:\\", "C:\\", 525, false}, usable, nothing, refusal), 0);
  EXPECT_TRUE(logged("root: C:\\Zelvan user"));
  EXPECT_TRUE(logged("root: C:\\ system"));
}

TEST_F(DirectoryPagesTest, UnattendedRootChecksAnswerByThemselvesAndStillRefuse) {
  FakeRoot usable;
  set_unattended_mode(1);
  std::string refusal;
  auto nothing = [] { return ImageWidth::unknown; };
  // Questions are answered yes; a root that is not absolute, or of the other width, is refused.
  EXPECT_EQ(check_root(RootChoice{"C:\\", "D:\\x", 525, true}, usable, nothing, refusal), 0);
  EXPECT_EQ(check_root(RootChoice{"C:\\a b", "", 525, true}, usable, nothing, refusal), 0);
  EXPECT_EQ(check_root(RootChoice{"C:", "", 525, true}, usable, nothing, refusal), -1);
  EXPECT_NE(refusal.find("\"C:\" is not absolute"), std::string::npos) << refusal;
  EXPECT_EQ(check_root(RootChoice{"C:\\z", "", 525, false}, usable, [] { return ImageWidth::bits64; }, refusal),
            -1);
  EXPECT_TRUE(boxes.shown().empty()) << "nothing waits for a person";
  EXPECT_TRUE(logged(std::string("mbox note: ") + kNotAbsolute));
  EXPECT_TRUE(logged("mbox warning: " + target_mismatch_text(false)));

  try {
    end_unattended_run(outcome, refusal);
    FAIL();
  } catch (const ProcessEnded &ended) {
    EXPECT_EQ(ended.status, 1);
  }
  EXPECT_EQ(outcome.closing_message, 117);
  EXPECT_TRUE(logged("Unattended run cannot go on: " + refusal));
}

namespace {

// Probes answered from a script (the last one repeats); directories made and scans counted.
class FakeLocalDir : public LocalDirSystem {
public:
  std::deque<Probe> probes;
  bool make_ok = true, catalogue = false;
  std::vector<std::string> made;
  std::vector<mode_t> made_bits;
  int scans = 0;

  Probe probe(const std::string &) override {
    Probe p = probes.front();
    if (probes.size() > 1)
      probes.pop_front();
    return p;
  }
  bool make_directories(const std::string &path, mode_t bits) override {
    made.push_back(path);
    made_bits.push_back(bits);
    if (make_ok && !probes.empty())
      probes.front() = Probe{Probe::directory, 0};
    return make_ok;
  }
  bool scan(const std::string &) override { return ++scans, catalogue; }
  std::string error_text(unsigned long error) override { return "error " + std::to_string(error); }
};

using Probe = LocalDirSystem::Probe;
const Probe kDirectory{Probe::directory, 0}, kMissing{Probe::missing, 2}, kFile{Probe::not_directory, 267},
    kDenied{Probe::failed, 5}, kNoReason{Probe::failed, 0};

} // namespace

TEST_F(DirectoryPagesTest, LocalDirectoryLoop) {
  struct Case {
    const char *name;
    int source, mode;
    std::vector<Probe> probes;
    bool make_ok, catalogue;
    std::vector<int> answers;
    int expected, task, boxes, made, scans;
  } cases[] = {
      {"download into a directory", internet_install, 0, {kDirectory}, true, false, {}, 0, 0, 0, 0, 0},
      {"local with a catalogue", local_install, 0, {kDirectory}, true, true, {}, kProgressPage, MSG_RUN_CATALOGUE, 0,
       0, 1},
      {"local without a catalogue", local_install, 0, {kDirectory}, true, false, {}, kChooserPage, 0, 0, 0, 1},
      {"missing, created after yes", download_only, 0, {kMissing}, true, false, {IDYES}, 0, 0, 1, 1, 0},
      {"missing, no", internet_install, 0, {kMissing}, true, false, {IDNO}, -1, 0, 1, 0, 0},
      {"missing, cannot be made", internet_install, 0, {kMissing}, false, false, {IDYES}, -1, 0, 2, 1, 0},
      {"missing, unattended: made without a question", internet_install, 1, {kMissing}, true, false, {}, 0, 0, 0, 1,
       0},
      {"missing, unattended, cannot be made", internet_install, 1, {kMissing}, false, false, {}, -1, 0, 0, 1, 0},
      {"missing local directory, OK", local_install, 0, {kMissing}, true, false, {IDOK}, kChooserPage, 0, 1, 0, 0},
      {"missing local directory, Cancel", local_install, 0, {kMissing}, true, false, {IDCANCEL}, -1, 0, 1, 0, 0},
      {"missing local directory, unattended", local_install, 1, {kMissing}, true, false, {}, kChooserPage, 0, 0, 0,
       0},
      {"a file, retry finds a directory", internet_install, 0, {kFile, kDirectory}, true, false, {IDRETRY}, 0, 0, 1, 0,
       0},
      {"a file, ignore", local_install, 0, {kFile}, true, false, {IDIGNORE}, 0, 0, 1, 0, 0},
      {"denied, abort", internet_install, 0, {kDenied}, true, false, {IDABORT}, -1, 0, 1, 0, 0},
      {"denied, unattended", internet_install, 1, {kDenied}, true, false, {}, -1, 0, 0, 0, 0},
      {"a file, chooser-only run shows the page", local_install, 2, {kFile}, true, false, {}, -1, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    set_unattended_mode(c.mode);
    ScriptedBoxes scripted;
    for (int answer : c.answers)
      scripted.answer(answer);
    FakeLocalDir system;
    system.probes.assign(c.probes.begin(), c.probes.end());
    system.make_ok = c.make_ok;
    system.catalogue = c.catalogue;
    int task = 0;
    std::string refusal;
    EXPECT_EQ(local_dir_next(system, "D:\\cache", c.source, true, task, refusal, outcome), c.expected) << c.name;
    EXPECT_EQ(task, c.task) << c.name;
    EXPECT_EQ(static_cast<int>(scripted.shown().size()), c.boxes) << c.name;
    EXPECT_EQ(static_cast<int>(system.made.size()), c.made) << c.name;
    EXPECT_EQ(system.scans, c.scans) << c.name;
    EXPECT_EQ(refusal.empty(), c.expected != -1) << c.name;
  }
}

TEST_F(DirectoryPagesTest, LocalDirectoryTexts) {
  FakeLocalDir system;
  int task = 0;
  std::string refusal;
  // The texts name the 32-bit program.
  const bool is_64bit = false;
  boxes.answer(IDOK);
  system.probes = {kMissing};
  local_dir_next(system, "D:\\pkgs", local_install, is_64bit, task, refusal, outcome);
  EXPECT_EQ(outcome.closing_message, 0) << "a person chose to go on without it";
  boxes.answer(IDNO);
  local_dir_next(system, "D:\\pkgs", download_only, is_64bit, task, refusal, outcome);
  boxes.answer(IDYES);
  system.make_ok = false;
  local_dir_next(system, "D:\\pkgs", download_only, is_64bit, task, refusal, outcome);
  boxes.answer(IDABORT);
  boxes.answer(IDABORT);
  system.probes = {kDenied};
  local_dir_next(system, "D:\\pkgs", download_only, is_64bit, task, refusal, outcome);
  system.probes = {kNoReason};
  local_dir_next(system, "D:\\pkgs", download_only, is_64bit, task, refusal, outcome);
  EXPECT_EQ(box_texts(), (std::vector<std::string>{
                             "Local package directory D:\\pkgs not found.\nYou can still use setup-x86.exe to remove "
                             "installed\npackages, but there will be nothing to install.\n\nPress OK if that's what "
                             "you wanted\nor Cancel to choose a different directory.",
                             "Directory D:\\pkgs does not exist, would you like me to create it?",
                             "Directory D:\\pkgs does not exist, would you like me to create it?",
                             "Couldn't create directory D:\\pkgs, sorry.  (Is drive full or read-only?)",
                             "Could not change dir to D:\\pkgs: error 5 [00000005]",
                             "Could not change dir to D:\\pkgs: (unknown error) [00000000]",
                         }));
  EXPECT_EQ(boxes.shown()[4].type, static_cast<unsigned>(MB_ICONWARNING | MB_ABORTRETRYIGNORE));

  // Unattended, the reason is logged and no box waits.
  set_unattended_mode(1);
  system.probes = {kFile};
  local_dir_next(system, "D:\\pkgs", download_only, is_64bit, task, refusal, outcome);
  EXPECT_EQ(boxes.shown().size(), 6u);
  EXPECT_TRUE(logged("Could not change dir to D:\\pkgs: error 267 [0000010b]"));
  // A missing directory to install from leaves nothing to install: said so, and incomplete.
  system.probes = {kMissing};
  EXPECT_EQ(local_dir_next(system, "D:\\pkgs", local_install, is_64bit, task, refusal, outcome), kChooserPage);
  EXPECT_EQ(boxes.shown().size(), 6u);
  EXPECT_TRUE(logged("Local package directory D:\\pkgs not found: there is nothing to install"));
  EXPECT_EQ(outcome.closing_message, 117);
  EXPECT_FALSE(create_local_directory(system, "")) << "an empty path is never made";
}

TEST_F(DirectoryPagesTest, LogsMoveUnderTheRootOrIntoTheLocalDirectory) {
  FakeLocalDir system;
  read_mounts("C:\\Zelvan");
  move_log_files(log, system, internet_install, "D:\\cache", "Z:\\work");
  EXPECT_EQ(log.log_file_name(1), "C:\\Zelvan\\var\\log\\setup.log.full");
  EXPECT_EQ(log.log_file_name(0), "C:\\Zelvan\\var\\log\\setup.log");
  EXPECT_EQ(system.made, std::vector<std::string>{"C:\\Zelvan\\var\\log"});
  EXPECT_EQ(system.made_bits, std::vector<mode_t>{01777});

  for (const char *dir : {"D:\\cache", "D:\\cache\\"}) {
    move_log_files(log, system, download_only, dir, "Z:\\work");
    EXPECT_EQ(log.log_file_name(1), "D:\\cache\\setup.log.full") << dir;
    EXPECT_EQ(log.log_file_name(0), "D:\\cache\\setup.log") << dir;
  }
  EXPECT_EQ(system.made.size(), 1u) << "a download-only run makes nothing under the root";
}

TEST_F(DirectoryPagesTest, LogsThatCannotGoUnderTheRootStayInTheStartingDirectory) {
  FakeLocalDir system;
  system.make_ok = false;
  read_mounts("C:\\Zelvan");
  EXPECT_EQ(move_log_files(log, system, internet_install, "D:\\cache", "Z:\\work"),
            "the log directory C:\\Zelvan\\var\\log cannot be made");
  EXPECT_EQ(log.log_file_name(1), "Z:\\work\\setup.log.full");
  EXPECT_EQ(log.log_file_name(0), "Z:\\work\\setup.log");
  system.make_ok = true;
  EXPECT_EQ(move_log_files(log, system, internet_install, "D:\\cache", "Z:\\work"), "");
  EXPECT_EQ(log.log_file_name(1), "C:\\Zelvan\\var\\log\\setup.log.full");
}
