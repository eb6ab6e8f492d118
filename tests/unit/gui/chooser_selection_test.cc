#include <gtest/gtest.h>

#include "chooser_fixture.h"
#include "frame/run_outcome.h"
#include "gui/chooser_selection.h"
#include "packages/package_entry_command_line.h"
#include "packages/package_version.h"

namespace {

class ChooserSelection : public ChooserTest {};

TEST_F(ChooserSelection, ObsoleteCategories) {
  for (const char *name : {"_obsolete", "_", "ZZZRemovedPackages", "zzzremovedpackages"})
    EXPECT_TRUE(is_obsolete_category(name)) << name;
  for (const char *name : {"", "Base", "ZZZRemovedPackages2", "a_b"})
    EXPECT_FALSE(is_obsolete_category(name)) << name;
}

// Every case, and the requests that cannot be carried out.
TEST_F(ChooserSelection, InitialActionsFollowTheCatalogueAndTheCommandLine) {
  const CommandLineRequests named({"named,named-installed,named-removed,lost,test-only,nosuchpkg"},
                                  {"Tools,NoSuchCategory"}, {"removed,removed-base,named-removed,gone"},
                                  {"Games,NoSuchGroup"});
  const CommandLineRequests nothing;
  enum Installed { none, older, current };
  struct Case {
    const char *name;
    const char *category;
    Installed installed;
    bool has_curr, has_test;
    bool selection, upgrade_also, delete_orphans;
    const char *caption;
  } cases[] = {
      // No packages or categories named: the catalogue's current versions.
      {"base-new", "Base", none, true, false, false, false, false, "2.0"},
      {"misc-new", "Misc", none, true, false, false, false, false, "2.0"},
      {"other-new", "Devel", none, true, false, false, false, false, "Skip"},
      {"upgrade", "Devel", older, true, false, false, false, false, "2.0"},
      {"kept", "Devel", current, true, false, false, false, false, "Keep"},
      {"test", "Devel", older, true, true, false, false, false, "2.0"},
      // Installed but gone from the catalogue: kept, unless orphans are removed.
      {"orphan", "Devel", older, false, false, false, false, false, "Keep"},
      {"orphan-o", "Devel", older, false, false, false, false, true, "Uninstall"},
      // Something named: the rest stays as installed unless -g; new Base packages still come.
      {"unnamed", "Devel", older, true, false, true, false, false, "Keep"},
      {"unnamed-g", "Devel", older, true, false, true, true, false, "2.0"},
      {"unnamed-base", "Base", none, true, false, true, false, false, "2.0"},
      {"unnamed-other", "Devel", none, true, false, true, false, false, "Skip"},
      {"named", "Devel", none, true, false, true, false, false, "2.0"},
      {"named-installed", "Devel", older, true, false, true, false, false, "2.0"},
      {"removed", "Devel", older, true, false, true, false, false, "Uninstall"},
      {"removed-base", "Base", older, true, false, true, false, false, "Reinstall"},
      // Named both to install and to remove: left as it is, as a package not named.
      {"named-removed", "Devel", older, true, false, true, false, false, "Keep"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clear_database();
    PackageEntry &e = entry(c.name);
    if (c.has_curr) {
      e.curr_version = version(c.name, "2.0");
      e.add_version(e.curr_version);
    }
    if (c.has_test) {
      e.test_version = version(c.name, "3.0");
      e.add_version(e.test_version);
    }
    if (c.installed != none)
      install(e, c.installed == current ? "2.0" : "1.0");
    e.add_category(c.category);
    e.add_category("All");
    RunOutcome unused;
    apply_initial_actions(db(), c.selection ? named : nothing, c.upgrade_also, c.delete_orphans, {}, install_source,
                          unused);
    EXPECT_EQ(caption(c.name), c.caption);
  }

  // Each request that cannot be carried out is logged and leaves the run incomplete; the others
  // are carried out.
  clear_database();
  RunOutcome outcome;
  for (const char *name : {"named", "lost-other"})
    offered(name, "1.0", {"Utils"});
  install(offered("named-installed", "2.0", {"Devel"}), "1.0");
  install(offered("named-removed", "1.0", {"Utils"}), "1.0");
  install(offered("removed", "1.0", {"Utils"}), "1.0");
  install(offered("removed-base", "1.0", {"Base"}), "1.0");
  install(offered("game", "1.0", {"Games"}), "1.0");
  offered("tool", "1.0", {"Tools"});
  PackageEntry &test_only = entry("test-only");
  test_only.test_version = version("test-only", "3.0");
  test_only.add_version(test_only.test_version);
  const size_t logged_before = log.messages().size();
  apply_initial_actions(db(), named, false, false, {"lost", "lost-other"}, install_source, outcome);
  const std::vector<std::string> lines = log.messages();
  std::vector<std::string> refused;
  for (size_t i = logged_before; i < lines.size(); ++i)
    if (lines[i].rfind("Added manual", 0) != 0 && lines[i].rfind("Deleted manual", 0) != 0 &&
        lines[i].rfind("Found category", 0) != 0)
      refused.push_back(lines[i]);
  EXPECT_EQ(refused, (std::vector<std::string>{
                         "Package lost not installed: its archive is missing from the local package directory",
                         "Unknown package nosuchpkg: not installed",
                         "Package test-only not installed: it has no current version",
                         "Unknown package gone: not removed",
                         "Unknown category NoSuchCategory: nothing installed from it",
                         "Unknown category NoSuchGroup: nothing removed from it",
                         "Package named-removed is named both to install and to remove: left as it is",
                     }));
  EXPECT_EQ(outcome.closing_message, 117);
  EXPECT_EQ(caption("named"), "1.0");
  EXPECT_EQ(caption("named-installed"), "2.0");
  EXPECT_EQ(caption("named-removed"), "Keep");
  EXPECT_EQ(caption("removed"), "Uninstall");
  EXPECT_EQ(caption("game"), "Uninstall");
  EXPECT_EQ(caption("tool"), "1.0");
}

TEST_F(ChooserSelection, PreparationDropsWhatCannotBeHadAndAddsCategories) {
  offered("offered", "1.0", {});
  PackageEntry &lost = entry("lost");
  lost.curr_version = version("lost", "1.0", false);
  lost.add_version(lost.curr_version);
  PackageEntry &installed_only = entry("installed-only");
  install(installed_only, "1.0");
  EXPECT_EQ(prepare_chooser_database(db(), "/cache", install_source), std::set<std::string>()) << "nothing is looked for in the local directory";
  EXPECT_EQ(db().packages.count("lost"), 0u);
  ASSERT_EQ(db().packages.count("installed-only"), 1u);
  EXPECT_EQ(db().packages.at("installed-only")->category_list_text(), "Misc");
  EXPECT_EQ(db().category_index.count("All"), 1u);
}

TEST_F(ChooserSelection, KeepUndoesEveryChange) {
  PackageEntry &upgrade = offered("upgrade", "2.0", {"Base"});
  install(upgrade, "1.0");
  upgrade.apply_action(Default_action, upgrade.curr_version, install_source);
  PackageEntry &reinstall = offered("reinstall", "2.0", {"Base"});
  install(reinstall, "2.0");
  VersionHandle source = add_source(reinstall.curr_version);
  reinstall.apply_action(Reinstall_action, reinstall.curr_version, install_source);
  PackageEntry::set_picked(source, true, nullptr);
  PackageEntry &fresh = offered("fresh", "2.0", {"Base"});
  fresh.apply_action(Install_action, fresh.curr_version, install_source);
  PackageEntry &removed = offered("removed", "2.0", {"Base"});
  install(removed, "2.0");
  removed.apply_action(Uninstall_action, VersionHandle(), install_source);

  db().keep_installed_versions();
  for (const char *name : {"upgrade", "reinstall", "removed"})
    EXPECT_EQ(caption(name), "Keep") << name;
  EXPECT_EQ(caption("fresh"), "Skip");
  EXPECT_FALSE(source->picked);
}

TEST_F(ChooserSelection, TrustChangesTheDefaultVersionOfTheLines) {
  PackageEntry &e = offered("tested", "2.0", {"Devel"});
  e.test_version = version("tested", "3.0");
  e.add_version(e.test_version);
  install(e, "2.0");
  TestView view;
  EXPECT_EQ(view.default_version(e)->canonical_version(), "2.0");
  view.set_trust(TRUST_TEST);
  EXPECT_EQ(view.default_version(e)->canonical_version(), "3.0");
  EXPECT_EQ(caption("tested"), "3.0") << "the trust's default selection";
  db().keep_installed_versions();
  // Keep after Exp: installed versions again, and cycling still starts from the test version.
  EXPECT_EQ(caption("tested"), "Keep");
  view.refresh(kViewFull);
  PickPackageLine(view, e).cycle_action();
  EXPECT_EQ(caption("tested"), "3.0");
}

} // namespace
