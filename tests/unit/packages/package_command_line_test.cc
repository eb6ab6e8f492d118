/*
 * Checks how package and category names from the command line decide whether an entry is installed
 * or removed. The requests are built once and then asked about one entry after another, and each
 * answer also writes log lines. The second half of the test counts those lines, so it depends on
 * the calls made in the loop.
 */
#include <gtest/gtest.h>

#include "package_db_fixture.h"
#include "packages/package_entry.h"
#include "packages/package_entry_command_line.h"

namespace {

class CommandLineSelectionTest : public PackageDbTest {};

TEST_F(CommandLineSelectionTest, PackagesAndCategoriesFromOptions) {
  // The lists are, in order, packages and categories to install, then packages and categories to
  // remove. Each string is split at its commas, so "gcc,,make,both" also names the empty package.
  const CommandLineRequests requests({"bash,Vim,", "gcc,,make,both"}, {"Devel"}, {"old,both"}, {"Games,Obsolete"});
  EXPECT_TRUE(requests.named_any());
  EXPECT_FALSE(CommandLineRequests().named_any());

  struct Case {
    const char *name;
    std::vector<std::string> categories;
    bool wanted, removed;
  } cases[] = {
      {"bash", {}, true, false},
      {"vim", {}, false, false}, // names compare exactly
      {"Vim", {}, true, false},
      {"gcc", {}, true, false},
      {"", {}, true, false}, // the piece between two commas
      {"make", {"Devel"}, true, false},
      {"autoconf", {"Devel", "Games"}, true, true},
      {"gdb", {"devel", "Obsolete"}, false, true},
      {"old", {}, false, true},
      {"other", {"Base"}, false, false},
      // Named both to install and to remove: neither.
      {"both", {}, false, false},
      {"both", {"Devel", "Games"}, true, true},
  };
  // For "both" the two outright requests cancel each other, but its categories still count: with
  // Devel and Games it is wanted and removed at once, just like autoconf. Category names compare
  // exactly too, so "devel" does not make gdb wanted.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PackageEntry e(c.name);
    for (const std::string &category : c.categories)
      e.add_category(category);
    EXPECT_EQ(requests.wanted(e), c.wanted);
    EXPECT_EQ(requests.removal(e), c.removed);
  }

  const std::vector<std::string> lines = log.messages();
  // Counts whole lines that equal the text, so a count of 1 also shows that a decision was not
  // logged twice.
  auto logged = [&lines](const std::string &text) { return std::count(lines.begin(), lines.end(), text); };
  EXPECT_EQ(logged("Added manual package bash"), 1);
  // A package named outright is not looked for in the categories.
  EXPECT_EQ(logged("Found category Devel in package make"), 0);
  EXPECT_EQ(logged("Added manual package make"), 1);
  EXPECT_EQ(logged("Found category Devel in package autoconf"), 1);
  EXPECT_EQ(logged("Added manual package autoconf"), 1);
  EXPECT_EQ(logged("Found category Games in package autoconf"), 1);
  EXPECT_EQ(logged("Deleted manual package autoconf"), 1);
  EXPECT_EQ(logged("Found category Obsolete in package gdb"), 1);
  EXPECT_EQ(logged("Deleted manual package gdb"), 1);
  EXPECT_EQ(logged("Added manual package other"), 0);
}

} // namespace
