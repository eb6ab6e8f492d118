// The install engine's real extraction and removal on a scratch root: hostile archives and file
// lists never reach outside the root or take what must stay, a database that cannot be written
// ends the run through its return, and a run killed between an upgrade's steps leaves a root the
// next run brings to the new version.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "../../io/archive_fixtures.h"
#include "frame/user_interface.h"
#include "install/install_engine.h"
#include "install/script.h"
#include "install/script_runner.h"
#include "install/upgrade_pass.h"
#include "io/io_stream_file.h"
#include "io/io_stream_zelfile.h"
#include "io/mount.h"
#include "packages/file_list.h"
#include "packages/installed_db.h"
#include "packages/package_db.h"
#include "packages/package_entry.h"
#include "packages/package_source.h"
#include "packages/package_version.h"
#include "packages/zelpackage.h"
#include "silent_progress.h"
#include "test_log.h"

using namespace fixtures;

namespace {

namespace fs = std::filesystem;

// Stands in for the script runner so that a run exercises extraction, removal and the database
// without starting an interpreter.
class NoScripts : public ScriptRunner {
public:
  void prepare() override {}
  ScriptResult run(const Script &) override { return ScriptResult(); }
  void finish() override {}
};

// Ends the process as a kill would, the moment an entry holding marker (unless empty) is closed.
class KillingLog : public TestLog {
public:
  explicit KillingLog(std::string marker) : marker_(std::move(marker)) {}
  // The base class closes the entry first, so that entries().back() is the finished one with its
  // whole text.
  void close_entry() override {
    TestLog::close_entry();
    // The test for an empty marker is needed because find("") matches at position 0 and would end
    // the process at the first entry. _exit runs no destructors and flushes no stdio buffers, so
    // what was not yet written is lost, as in a kill.
    if (!marker_.empty() && entries().back().text.find(marker_) != std::string::npos)
      _exit(kKilled);
  }
  // Differs from the 0 of a child that reaches the end of its run; run_killed_at tells the two
  // apart by it.
  static const int kKilled = 9;

private:
  std::string marker_;
};

// The root-relative files, which end the process as a kill would when asked to move the file
// kill_at_move names (a root-relative path; none when empty).
std::string kill_at_move;

class KillingZelFileProvider : public ZelFileProvider {
public:
  // Exits before the base class moves anything, so the named file is still under its old name when
  // the next run starts.
  int move(const std::string &from, const std::string &to) const override {
    if (!kill_at_move.empty() && from == kill_at_move)
      _exit(KillingLog::kKilled);
    return ZelFileProvider::move(from, to);
  }
};

// Bytes read so far from the cache's archives (through "file://"), and how many had been read
// when the root-relative file watched_create was created; -1 until then.
std::atomic<int64_t> archive_bytes_read{0}, bytes_read_at_create{-1};
// Root-relative with a leading slash, as the provider gets it; empty while nothing is watched.
std::string watched_create;

class CountingFile : public io_stream_file {
public:
  using io_stream_file::io_stream_file;
  // Adds just what was really read: 0 at the end of the file and negative error results leave the
  // total alone.
  int64_t read(void *buffer, size_t length) override {
    const int64_t got = io_stream_file::read(buffer, length);
    if (got > 0)
      archive_bytes_read += got;
    return got;
  }
};

class CountingFileProvider : public FileProvider {
public:
  std::unique_ptr<io_stream> open(const std::string &path, const std::string &mode,
                                  mode_t permissions) const override {
    return std::make_unique<CountingFile>(path, mode, permissions);
  }
};

class WatchingZelFileProvider : public KillingZelFileProvider {
public:
  std::unique_ptr<io_stream> open(const std::string &path, const std::string &mode,
                                  mode_t permissions) const override {
    // Opening the file for reading does not count as its creation. The total is noted before the
    // file is opened, so it shows what had been read up to that moment.
    if (!watched_create.empty() && path == watched_create && mode.find('w') != std::string::npos)
      bytes_read_at_create = archive_bytes_read.load();
    return KillingZelFileProvider::open(path, mode, permissions);
  }
};

// SetUp calls this for each test, but the initializer of a function's static runs once, so the
// providers are registered a single time. They are static themselves so that they outlive every
// test that opens files through them.
void register_watching_providers() {
  static WatchingZelFileProvider zelfile;
  static CountingFileProvider file;
  static const bool registered = (io_stream::register_provider(zelfile, "zelfile://"),
                                  io_stream::register_provider(file, "file://"), true);
  (void)registered;
}

// Joins the entries in the given order and closes the archive with tar_end(). Tests that need a
// damaged archive cut the resulting string short.
std::string tar_of(std::initializer_list<TarEntry> entries) {
  std::string bytes;
  for (const TarEntry &entry : entries)
    bytes += tar_entry(entry);
  return bytes + tar_end();
}

class InstallSteps : public ::testing::Test {
protected:
  // The order matters: the directories exist before read_mounts makes root the install root, and
  // the database is loaded last, because its path is found through those mounts.
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/zelvan-install-root-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    base_ = pattern;
    root_ = base_ / "root";
    fs::create_directories(root_);
    fs::create_directories(base_ / "cache");
    register_watching_providers();
    set_unattended_mode(1);
    read_mounts(root_.string());
    log_ = &fresh_test_log();
    reload_database();
  }
  // The package database is a singleton that outlives the fixture, so its entries are dropped here
  // and do not reach the next test.
  void TearDown() override {
    db().packages.clear();
    fs::remove_all(base_);
  }

  static PackageDatabase &db() { return PackageDatabase::instance(); }
  // What the next run starts from: the installed database on the disk.
  static void reload_database() {
    // Without this, versions picked or installed in memory would mix with what the disk says, and
    // a test could pass on state that was never written.
    db().packages.clear();
    load_installed_database(db());
  }
  // operator[] leaves a null pointer for an unknown name, which is filled here, so callers get a
  // usable entry for any name. An entry made this way has no installed version.
  static PackageEntry &entry(const std::string &name) {
    std::unique_ptr<PackageEntry> &slot = db().packages[name];
    if (!slot)
      slot.reset(new PackageEntry(name));
    return *slot;
  }

  // The version as a catalogue offers it, its archive in the cache, picked for installation.
  VersionHandle pick(const std::string &name, const std::string &version, const std::string &archive) {
    const std::string file = (base_ / "cache" / (name + "-" + version + ".tar")).string();
    // The temporary stream is closed at the end of this statement, so the archive is complete on
    // the disk before a run opens it.
    std::ofstream(file, std::ios::binary) << archive;
    VersionHandle v(new zelpackage(name, package_binary));
    v->set_canonical_version(version);
    packagesource &source = first_package_file(v);
    source.set_canonical_name(("x86_64/release/" + name + "/" + name + "-" + version + ".tar").c_str());
    source.set_cached_path("file://" + file);
    source.size = static_cast<int64_t>(archive.size());
    PackageEntry &e = entry(name);
    e.add_version(v);
    e.desired_version = v;
    v->picked = true;
    return v;
  }

  // Works on whatever the shared database holds: tests set the desired versions first, then call
  // this, then reload the database to see what reached the disk.
  static InstallRun run() {
    SilentProgress progress;
    NoScripts scripts;
    return run_install(progress, scripts, InstallSettings(), true);
  }

  // The same run in a child process that ends at the first log entry holding marker, or when it
  // moves the root-relative file moved; true when it ended there.
  bool run_killed_at(const std::string &marker, const std::string &moved) {
    // The child gets a copy of any buffered output and could print it a second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      // Log and kill_at_move are set in the child's own copy of memory, so the parent's log and
      // later runs are not affected.
      KillingLog log(marker);
      LogSingleton::SetInstance(log);
      kill_at_move = moved;
      run();
      // The child must not return into the test framework, or it would go on running tests beside
      // the parent.
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The child's work reached the parent through the disk alone; the parent's database in memory
    // still describes the state before the fork.
    reload_database();
    // A child ended by a signal, such as a crash, fails WIFEXITED and is not mistaken for the
    // planned kill.
    return WIFEXITED(status) && WEXITSTATUS(status) == KillingLog::kKilled;
  }

  // Searches the log that log_ points to. A test that starts a fresh log for a second run must set
  // log_ to it, or it would search the first run's messages.
  bool logged(const std::string &text) const {
    for (const std::string &line : log_->messages())
      if (line.find(text) != std::string::npos)
        return true;
    return false;
  }
  // A missing file reads as "", the same as an empty one, so tests of absence use fs::exists.
  std::string read(const std::string &relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Gives "" for a package that is not installed, which lets tests join several results and
  // compare them at once.
  std::string installed(const std::string &name) {
    PackageEntry &e = entry(name);
    return e.installed_version ? e.installed_version->canonical_version() : "";
  }
  // Files and directories below the root, by root-relative name.
  std::vector<std::string> tree() const {
    std::vector<std::string> names;
    for (const fs::directory_entry &item : fs::recursive_directory_iterator(root_))
      names.push_back(fs::relative(item.path(), root_).string());
    // The directory iterator promises no order.
    std::sort(names.begin(), names.end());
    return names;
  }

  // base_ holds the root and, beside it, the archive cache and the files that must stay untouched;
  // "../outside" seen from root_ is therefore base_/outside.
  fs::path base_, root_;
  TestLog *log_ = nullptr;
  QuietStdout quiet_;
};

TEST_F(InstallSteps, AnArchiveInstallsAndItsRemovalTakesOnlyItsOwnFiles) {
  // The type flags are tar's own: '5' is a directory, '0' a file, '1' a hard link, '2' a symbolic
  // link. Both packages list usr/share/common/, so removing one must leave the directory to the
  // other.
  pick("kept", "1", tar_of({tar_item("usr/share/common/", '5'), tar_item("usr/share/common/kept", '0', "k")}));
  pick("gone", "1",
       tar_of({tar_item("usr/share/common/", '5'), tar_item("usr/share/common/gone", '0', "g"),
               tar_item("usr/share/gone/", '5'), tar_item("usr/share/gone/a", '0', "a"),
               tar_item("usr/share/gone/b", '1', "", "usr/share/gone/a")}));
  InstallRun first = run();
  EXPECT_EQ(first.error_count, 0);
  // b is a hard link to a, so it reads as a's content.
  EXPECT_EQ(read("usr/share/gone/b"), "a");
  reload_database();
  EXPECT_EQ(installed("gone"), "1");
  // An empty desired version on an installed package asks for its removal.
  entry("gone").desired_version = VersionHandle();
  const InstallRun second = run();
  EXPECT_EQ(second.error_count, 0);
  EXPECT_TRUE(fs::exists(root_ / "usr/share/common/kept"));
  EXPECT_FALSE(fs::exists(root_ / "usr/share/common/gone"));
  EXPECT_FALSE(fs::exists(root_ / "usr/share/gone"));
  EXPECT_FALSE(fs::exists(root_ / "etc/setup/gone.lst.gz"));
  reload_database();
  EXPECT_EQ(installed("gone"), "");
  EXPECT_EQ(installed("kept"), "1");
}

TEST_F(InstallSteps, ALargeMemberIsWrittenAsItIsReadInTheArchivesOrder) {
  // 3 << 20 is 3145728 bytes, large enough to tell streaming from reading the whole member first.
  const std::string large(std::string::size_type(3) << 20, 'L');
  pick("large", "1", tar_of({tar_item("usr/share/large/", '5'), tar_item("usr/share/large/before", '0', "b"),
                             tar_item("usr/share/large/data", '0', large), tar_item("usr/share/large/after", '0', "a")}));
  watched_create = "/usr/share/large/data";
  // Back to -1, so that the checks below can tell "never created" from a count.
  bytes_read_at_create = -1;
  const InstallRun result = run();
  watched_create.clear();
  EXPECT_EQ(result.error_count, 0);
  EXPECT_EQ(read("usr/share/large/data"), large);
  EXPECT_EQ(read("usr/share/large/after"), "a");
  // Its file was made before its data was read: the member never waited whole in memory.
  EXPECT_GE(bytes_read_at_create.load(), 0);
  // Half is 1572864 bytes. Had the member been read whole before its file was made, the count
  // would stand above 3145728.
  EXPECT_LT(bytes_read_at_create.load(), int64_t(large.size() / 2));
  std::vector<std::string> order;
  for (const std::string &line : log_->messages())
    if (line.find("Installing file ") != std::string::npos)
      order.push_back(line.substr(line.rfind('/') + 1));
  // Names are cut after the last slash, so the directory entry usr/share/large/ comes out as the
  // empty string in front.
  EXPECT_EQ(order, (std::vector<std::string>{"", "before", "data", "after"}));
}

TEST_F(InstallSteps, HostileArchivesWriteNothingOutsideTheRootAndAreNotRecorded) {
  const std::string outside = (base_ / "outside").string();
  fs::create_directories(outside);
  std::ofstream(outside + "/target") << "outside";
  // Supplies the cut-off cases. In 512-byte tar blocks, a takes bytes 0 to 1023, big's header 1024
  // to 1535, and its data follows. A cut at 2560 keeps 1024 of the 3000 data bytes, one at 1224
  // ends 200 bytes into big's header, and one at 200 ends inside the first header.
  const std::string whole =
      tar_of({tar_item("usr/share/p/a", '0', "a"), tar_item("usr/share/p/big", '0', sample_text(3000))});
  struct Case {
    const char *what;
    std::string archive;
    std::string logged;
  } cases[] = {
      {"a .. member", tar_of({tar_item("../outside/planted", '0', "x")}),
       "Refusing to extract ../outside/planted: the name leads outside the install root"},
      {"a drive-prefixed member", tar_of({tar_item("C:/outside/planted", '0', "x")}),
       "Refusing to extract C:/outside/planted: the name leads outside the install root"},
      {"a hard link out of the root", tar_of({tar_item("usr/share/p/h", '1', "", "../../../../outside/target")}),
       "Refusing to extract usr/share/p/h as a hard link to ../../../../outside/target outside the install root"},
      {"a symbolic link out of the root and a member through it",
       tar_of({tar_item("usr/share/p/s", '2', "", outside), tar_item("usr/share/p/s/planted", '0', "x")}),
       "Unable to extract /usr/share/p/s/planted"},
      {"a member over a standard directory", tar_of({tar_item("usr/bin", '0', "x")}),
       "Refusing to extract usr/bin in place of the directory /usr/bin"},
      {"an archive cut off in a member's data", whole.substr(0, 2560), "Unable to extract /usr/share/p/big"},
      {"an archive cut off in a header", whole.substr(0, 1224), "Damaged or truncated archive"},
      {"nothing but a piece of a header", whole.substr(0, 200), "Unrecognisable file format"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Forgets the version picked in the round before, so each archive is tried as a fresh package
    // p.
    reload_database();
    pick("p", "1", c.archive);
    const InstallRun result = run();
    EXPECT_GT(result.error_count, 0);
    EXPECT_TRUE(logged(c.logged));
    // Together with the count of one below, this shows that target is still there and nothing was
    // planted beside it.
    EXPECT_EQ(fs::directory_iterator(outside)->path().filename(), "target");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    // usr/bin is mounted on the root's bin, so this is the directory that the member named usr/bin
    // would have replaced.
    EXPECT_TRUE(fs::is_directory(root_ / "bin"));
    // On this platform "C:" is an ordinary file name, so a member that was not refused would have
    // made such a directory in the root.
    EXPECT_FALSE(fs::exists(root_ / "C:"));
    reload_database();
    // Holds for the cut-off archives too, where an earlier member may already have been extracted.
    EXPECT_EQ(installed("p"), "");
  }
}

TEST_F(InstallSteps, AnAbsoluteMemberNameLandsInsideTheRoot) {
  const std::string absolute = (base_ / "absolute").string();
  pick("p", "1", tar_of({tar_item(absolute, '0', "x")}));
  EXPECT_EQ(run().error_count, 0);
  EXPECT_FALSE(fs::exists(absolute));
  // Without its leading slash the name is relative to the root: /tmp/x/absolute is found at
  // tmp/x/absolute below it.
  EXPECT_EQ(read(absolute.substr(1)), "x");
}

TEST_F(InstallSteps, HostileFileListsDeleteNothingOutsideTheRootNorWhatOthersUse) {
  const std::string outside = (base_ / "outside").string();
  std::ofstream(outside) << "outside";
  pick("other", "1", tar_of({tar_item("usr/share/shared/", '5'), tar_item("usr/share/shared/theirs", '0', "t")}));
  ASSERT_EQ(run().error_count, 0);
  fs::create_directories(root_ / "usr/share/evil");
  std::ofstream(root_ / "usr/share/evil/own") << "own";
  {
    // The block ends the writer's life before the database is reloaded and the run reads the list.
    FileListWriter list("evil");
    // Names that leave the root come first, then another package's directory and file, then evil's
    // own, and last standard directories, the root itself and an empty line.
    const std::vector<std::string> lines = {"../outside", "/../outside", "C:" + outside, outside,
                                            "usr/share/shared/", "usr/share/shared/theirs", "usr/share/evil/own",
                                            "usr/share/evil/", "var/tmp/", "etc/", "./", ""};
    for (const std::string &line : lines)
      list.add(line);
  }
  reload_database();
  VersionHandle v(new zelpackage("evil", package_binary));
  v->set_canonical_version("1");
  entry("evil").add_version(v);
  // Installed with no desired version, so the run removes the package and works through the list
  // above.
  entry("evil").set_installed_version(v);
  run();
  EXPECT_EQ(read("../outside"), "outside");
  EXPECT_EQ(read("usr/share/shared/theirs"), "t");
  // The own file and its directory do go, so the odd lines before them did not stop the removal.
  EXPECT_FALSE(fs::exists(root_ / "usr/share/evil"));
  EXPECT_TRUE(fs::is_directory(root_ / "etc/setup"));
  EXPECT_TRUE(fs::is_directory(root_ / "var/tmp"));
  EXPECT_TRUE(logged("Not removing ../outside of evil: the name leads outside the install root"));
  reload_database();
  EXPECT_EQ(installed("evil"), "");
  EXPECT_EQ(installed("other"), "1");
}

TEST_F(InstallSteps, ADatabaseThatCannotBeWrittenEndsTheRunThroughItsResult) {
  pick("p", "1", tar_of({tar_item("usr/share/p/a", '0', "a")}));
  // A directory with the name of the file to be written makes opening it fail, whatever rights the
  // user running the tests has.
  fs::create_directories(root_ / "etc/setup/installed.db.new");
  InstallRun result;
  // The failure has to come back in the result; neither an exception nor an exit may carry it.
  ASSERT_NO_THROW(result = run());
  EXPECT_TRUE(result.ended);
  EXPECT_TRUE(logged("mbox fatal: Can't open Package Database for writing: Permission denied"));
}

TEST_F(InstallSteps, ARemovalKilledBetweenPackagesLeavesWhatTheNextRunCompletes) {
  struct Case {
    const char *what;
    // Text of the log entry at which the child ends; the unlink entry names a native path, hence
    // to_native_path.
    std::string log_line;
    // The packages the killed run leaves recorded.
    std::vector<std::string> left;
  } cases[] = {
      // The first package is recorded as gone while the second one's files are being deleted.
      {"as the second package's removal starts", "Uninstalling second", {"first", "second"}},
      {"while the second package's files are deleted", "unlink " + to_native_path("/usr/share/second/b"), {"second"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases share one fixture, so the root is emptied and the database reloaded from it
    // before the packages are installed again.
    fs::remove_all(root_);
    fs::create_directories(root_);
    reload_database();
    pick("first", "1", tar_of({tar_item("usr/share/first/a", '0', "a"), tar_item("usr/share/first/b", '0', "b")}));
    pick("second", "1", tar_of({tar_item("usr/share/second/a", '0', "a"), tar_item("usr/share/second/b", '0', "b")}));
    ASSERT_EQ(run().error_count, 0);
    // Reloads before it clears the desired versions, so the killed run and the one after it start
    // from the disk with the same request.
    const auto remove_both = [&] {
      reload_database();
      entry("first").desired_version = VersionHandle();
      entry("second").desired_version = VersionHandle();
    };
    remove_both();
    ASSERT_TRUE(run_killed_at(c.log_line, ""));
    std::vector<std::string> left;
    for (const std::string name : {"first", "second"})
      if (!installed(name).empty())
        left.push_back(name);
    EXPECT_EQ(left, c.left);
    // Holds in the first case as well, where first is still recorded: its files go before the
    // database says so. A kill in between leaves a record the next run can act on, not files that
    // no package lists.
    EXPECT_FALSE(fs::exists(root_ / "usr/share/first"));
    // The next run with the same options.
    remove_both();
    log_ = &fresh_test_log();
    // Files the killed run had already deleted must not count as errors.
    EXPECT_EQ(run().error_count, 0);
    reload_database();
    EXPECT_EQ(installed("first") + installed("second"), "");
    EXPECT_FALSE(fs::exists(root_ / "usr/share/first"));
    EXPECT_FALSE(fs::exists(root_ / "usr/share/second"));
    EXPECT_FALSE(fs::exists(root_ / "etc/setup/first.lst.gz"));
    EXPECT_FALSE(fs::exists(root_ / "etc/setup/second.lst.gz"));
  }
}

TEST_F(InstallSteps, ADatabaseThatCannotBeWrittenDuringARemovalEndsItWithEverythingStillRecorded) {
  pick("first", "1", tar_of({tar_item("usr/share/first/a", '0', "a")}));
  pick("second", "1", tar_of({tar_item("usr/share/second/a", '0', "a")}));
  ASSERT_EQ(run().error_count, 0);
  reload_database();
  entry("first").desired_version = VersionHandle();
  entry("second").desired_version = VersionHandle();
  // Put there after the installation, which had to write the database itself.
  fs::create_directories(root_ / "etc/setup/installed.db.new");
  InstallRun result;
  ASSERT_NO_THROW(result = run());
  EXPECT_TRUE(result.ended);
  EXPECT_TRUE(logged("mbox fatal: Can't open Package Database for writing: Permission denied"));
  reload_database();
  // Version "1" of both packages, joined.
  EXPECT_EQ(installed("first") + installed("second"), "11");
}

TEST_F(InstallSteps, AnUpgradeKilledBetweenItsStepsIsUndoneOrFinishedByTheNextRun) {
  // The name b's new content has while it waits beside the old file; the child ends when asked to
  // move it into place.
  const std::string renaming_b = std::string("/usr/share/p/b") + kBesideSuffix;
  struct Case {
    const char *what;
    // Where the run is killed: at a log line, or as it renames a member over its old file.
    std::string log_line, moved;
    // The version the killed run leaves recorded, and what the next run does about the journal.
    const char *left, *next;
  } cases[] = {
      {"while the new version is written beside", "Installing file zelfile:///usr/share/p/b", "", "1",
       "Removing what an unfinished upgrade of p wrote beside its files"},
      {"during the renames", "", renaming_b, "1", "Finishing the upgrade of p to 2, left unfinished"},
      {"after the renames, before what only the old version had goes", "Uninstalling p", "", "2",
       "Finishing the upgrade of p to 2, left unfinished"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_);
    fs::create_directories(root_);
    reload_database();
    // Version 2 lacks the file old, so the upgrade has something to delete as well as files to
    // replace.
    pick("p", "1", tar_of({tar_item("usr/share/p/a", '0', "a1"), tar_item("usr/share/p/b", '0', "b1"),
                           tar_item("usr/share/p/old", '0', "old")}));
    ASSERT_EQ(run().error_count, 0);
    reload_database();
    // Kept in a variable because the same version is picked twice: run_killed_at reloads the
    // database and so forgets the first pick.
    const std::string second = tar_of({tar_item("usr/share/p/a", '0', "a2"), tar_item("usr/share/p/b", '0', "b2")});
    pick("p", "2", second);
    ASSERT_TRUE(run_killed_at(c.log_line, c.moved));
    EXPECT_EQ(installed("p"), c.left);
    // At all three points the journal is still on the disk, and from it the next run can tell
    // whether to undo or to finish.
    EXPECT_TRUE(fs::exists(root_ / "etc/setup/p.upgrade"));
    // a's new content comes earlier in the archive, but it was written beside the old file, so the
    // old version still reads whole.
    if (c.log_line == "Installing file zelfile:///usr/share/p/b")
      EXPECT_EQ(read("usr/share/p/a") + read("usr/share/p/old"), "a1old");
    // The next run with the same options.
    pick("p", "2", second);
    log_ = &fresh_test_log();
    EXPECT_EQ(run().error_count, 0);
    EXPECT_TRUE(logged(c.next));
    reload_database();
    EXPECT_EQ(installed("p"), "2");
    // In the second case the kill came before b's rename, so this also shows that the next run
    // carries out the renames still due.
    EXPECT_EQ(read("usr/share/p/a") + read("usr/share/p/b"), "a2b2");
    // Looks through the whole root, so a leftover of the upgrade is found in whatever directory it
    // lies.
    const std::vector<std::string> left = tree();
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [](const std::string &name) {
                              return name.find("zelvan-setup-new") != std::string::npos ||
                                     name.find(".upgrade") != std::string::npos || name == "usr/share/p/old";
                            }),
              0);
  }
}

} // namespace
