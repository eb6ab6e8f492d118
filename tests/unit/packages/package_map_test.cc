#include "packages/package_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/package_entry.h"

namespace {

std::vector<std::string> names_in_order(const PackageMap &map) {
  std::vector<std::string> names;
  for (const auto &named : map)
    names.emplace_back(named.first);
  return names;
}

PackageEntry *found(const PackageMap &map, const std::string &name) {
  auto at = map.find(name);
  return at == map.end() ? nullptr : at->second.get();
}

} // namespace

// The index must follow every change of the map: a name erased and added again, by either form of
// erase, is found in its new entry, never in the destroyed one.
TEST(PackageMapTest, LookUpsFollowEveryChange) {
  PackageMap map;
  for (const char *name : {"zsh", "bash", "Bash", "coreutils"})
    map[name].reset(new PackageEntry(name));
  EXPECT_EQ(names_in_order(map), (std::vector<std::string>{"Bash", "bash", "coreutils", "zsh"}));
  EXPECT_EQ(found(map, "bash")->name, "bash");
  EXPECT_EQ(found(map, "Bash")->name, "Bash");
  EXPECT_EQ(found(map, "BASH"), nullptr);
  EXPECT_EQ(map.count("zsh"), 1u);

  // A slot taken by operator[] and filled later is what the look-up returns.
  std::unique_ptr<PackageEntry> &slot = map["less"];
  EXPECT_EQ(found(map, "less"), nullptr);
  slot.reset(new PackageEntry("less"));
  EXPECT_EQ(found(map, "less"), slot.get());
  EXPECT_EQ(&map["less"], &slot);

  EXPECT_EQ(map.erase("bash"), 1u);
  EXPECT_EQ(map.erase("bash"), 0u);
  EXPECT_EQ(found(map, "bash"), nullptr);
  auto next = map.erase(map.find("coreutils"));
  EXPECT_EQ(next->first, "less");
  EXPECT_EQ(found(map, "coreutils"), nullptr);
  map["bash"].reset(new PackageEntry("bash"));
  EXPECT_EQ(found(map, "bash")->name, "bash");
  EXPECT_EQ(names_in_order(map), (std::vector<std::string>{"Bash", "bash", "less", "zsh"}));
  EXPECT_EQ(map.at("zsh")->name, "zsh");
  EXPECT_THROW(map.at("coreutils"), std::out_of_range);

  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(found(map, "zsh"), nullptr);
  map["zsh"].reset(new PackageEntry("zsh"));
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(found(map, "zsh")->name, "zsh");
}

// Erasing from a crowded index must leave every other name reachable, whatever the order of the
// erasures and of the growth steps in between.
TEST(PackageMapTest, ErasuresAmongManyNamesKeepTheRestFindable) {
  PackageMap map;
  const int count = 1000;
  for (int i = 0; i < count; ++i)
    map["pkg" + std::to_string(i * 7919 % count)].reset(new PackageEntry("pkg" + std::to_string(i * 7919 % count)));
  for (int i = 0; i < count; i += 3)
    map.erase("pkg" + std::to_string(i));
  for (int i = count; i < count + 200; ++i)
    map["pkg" + std::to_string(i)].reset(new PackageEntry("pkg" + std::to_string(i)));
  for (int i = 0; i < count + 200; ++i) {
    std::string name = "pkg" + std::to_string(i);
    PackageEntry *entry = found(map, name);
    if (i < count && i % 3 == 0)
      EXPECT_EQ(entry, nullptr) << name;
    else
      ASSERT_TRUE(entry && entry->name == name) << name;
  }
  EXPECT_EQ(map.size(), static_cast<size_t>(count + 200 - (count + 2) / 3));
}

// Names come in order, out of order and in order again (an installed database, then a catalogue);
// walking puts them in byte order, and afterwards every look-up still finds its own entry, which
// has not moved. erase_if drops exactly the chosen entries.
TEST(PackageMapTest, WalksSortWaitingNamesAndEraseIfKeepsTheRest) {
  PackageMap map;
  std::vector<std::string> added{"bash", "gcc", "zlib", "awk", "coreutils", "make", "m4", "xz"};
  std::vector<PackageEntry *> entries;
  for (const std::string &name : added) {
    map[name].reset(new PackageEntry(name));
    entries.push_back(found(map, name));
  }
  EXPECT_EQ(names_in_order(map),
            (std::vector<std::string>{"awk", "bash", "coreutils", "gcc", "m4", "make", "xz", "zlib"}));
  for (size_t i = 0; i < added.size(); ++i)
    EXPECT_EQ(found(map, added[i]), entries[i]) << added[i];

  map["less"].reset(new PackageEntry("less"));
  map.erase_if([](const PackageMap::value_type &named) { return named.first.front() <= 'g'; });
  EXPECT_EQ(names_in_order(map), (std::vector<std::string>{"less", "m4", "make", "xz", "zlib"}));
  EXPECT_EQ(found(map, "bash"), nullptr);
  EXPECT_EQ(found(map, "make"), entries[5]);
  EXPECT_EQ(found(map, "less")->name, "less");
  EXPECT_EQ(map.size(), 5u);
}
