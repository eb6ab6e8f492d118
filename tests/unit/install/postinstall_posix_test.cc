// The post-install phase on a scratch root (the Windows build runs it through install_host), with a
// runner that plays the scripts' outcomes: which scripts run and in which order, and what a failed
// or a missing script leaves.
#include "install/postinstall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "../packages/package_fixture.h"
#include "install/script.h"
#include "io/mount.h"
#include "memory_provider.h"
#include "packages/package_db.h"
#include "silent_progress.h"
#include "test_log.h"

namespace {

namespace fs = std::filesystem;

class PlayedScripts : public ScriptRunner {
public:
  void prepare() override { events.push_back("prepare"); }
  ScriptResult run(const Script &script) override {
    events.push_back(script.full_name());
    auto planned = outcomes.find(script.full_name());
    if (planned != outcomes.end())
      return planned->second;
    return ScriptResult{true, 0, ""};
  }
  void finish() override { events.push_back("finish"); }

  std::vector<std::string> events;
  std::map<std::string, ScriptResult> outcomes;
};

class Postinstall : public ::testing::Test {
protected:
  Postinstall() {
    root_ = fs::temp_directory_path() / "zelvan-postinstall-root";
    fs::remove_all(root_);
    fs::create_directories(root_ / "etc" / "postinstall");
    read_mounts(root_.string());
    // The database reads the installed database on first use; the native build has no root
    // provider, and here there is none.
    memory_provider("zelfile://");
    clear_database();
  }
  ~Postinstall() override {
    fs::remove_all(root_);
    clear_database();
  }

  static PackageDatabase &db() { return PackageDatabase::instance(); }
  static void clear_database() {
    db().packages.clear();
    db().dependency_order.clear();
    db().dependency_order_computed = false;
  }
  static PackageEntry &entry(const std::string &name) {
    std::unique_ptr<PackageEntry> &slot = db().packages[name];
    if (!slot)
      slot.reset(new PackageEntry(name));
    return *slot;
  }

  // Installed and kept, recording the scripts its archive held.
  VersionHandle installed_with(const std::string &name, const std::vector<std::string> &scripts) {
    PackageEntry &e = entry(name);
    const VersionHandle v(new zelpackage(name, name + "-1.tar.xz", "1", 1, package_binary));
    e.add_version(v);
    e.set_installed_version(v);
    e.desired_version = e.installed_version;
    for (const std::string &script : scripts)
      e.installed_version->add_script(script);
    return e.installed_version;
  }

  void leave(const std::string &relative) { std::ofstream(root_ / "etc" / "postinstall" / relative) << "exit 0\n"; }

  int run(std::string &failures) {
    SilentProgress progress;
    return run_postinstall(progress, runner, failures);
  }

  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  fs::path root_;
  PlayedScripts runner;
};

TEST_F(Postinstall, PackagesInDependencyOrderThenWhatIsLeftOnce) {
  // "a" needs "z", so z's scripts run first; a script a package recorded never runs twice.
  PackageFixture::requires(installed_with("a", {"/etc/postinstall/a.sh", "/etc/postinstall/a2.bat"}), {{"z"}});
  installed_with("z", {"/etc/postinstall/z.sh"});
  entry("offered");
  for (const char *name : {"z.sh", "a.sh", "left.sh", "old.sh.done"})
    leave(name);
  std::string failures = "stale";
  EXPECT_EQ(run(failures), 219);
  EXPECT_EQ(failures, "");
  EXPECT_EQ(runner.events, (std::vector<std::string>{"prepare", "/etc/postinstall/z.sh", "/etc/postinstall/a.sh",
                                                     "/etc/postinstall/a2.bat", "/etc/postinstall/left.sh", "finish"}));
}

TEST_F(Postinstall, FailedAndMissingScriptsAreListedAndTheRestStillRun) {
  installed_with("p", {"/etc/postinstall/bad.sh", "/etc/postinstall/gone.sh", "/etc/postinstall/good.sh"});
  leave("stray.bat");
  runner.outcomes["/etc/postinstall/bad.sh"] = ScriptResult{true, 3, ""};
  runner.outcomes["/etc/postinstall/gone.sh"] = ScriptResult{false, 0, "No such file"};
  runner.outcomes["/etc/postinstall/stray.bat"] = ScriptResult{true, 0, "the run was cancelled"};
  std::string failures;
  EXPECT_EQ(run(failures), 222);
  EXPECT_EQ(failures, "Package: p\r\n"
                      "\tbad.sh exit code 3\r\n"
                      "\tgone.sh could not be run: No such file\r\n"
                      "Package: Unknown package\r\n"
                      "\tstray.bat was ended: the run was cancelled\r\n");
  EXPECT_EQ(runner.events.size(), 6u);
  EXPECT_EQ(runner.events.back(), "finish");
  const std::vector<std::string> lines = log.messages();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Postinstall script errors:\n"
                          "Package: p\n\tbad.sh exit code 3\n\tgone.sh could not be run: No such file\n"
                          "Package: Unknown package\n\tstray.bat was ended: the run was cancelled\n");
}

} // namespace
