#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/category_set.h"

TEST(CategorySet, UniqueAndOrderedIgnoringLetterCase) {
  CategorySet set;
  for (const char *name : {"Utils", "devel", "Base", "utils", "DEVEL", "Zebra", "a"})
    set.insert(name);
  std::vector<std::string> listed(set.begin(), set.end());
  // The first spelling met stays.
  EXPECT_EQ(listed, (std::vector<std::string>{"a", "Base", "devel", "Utils", "Zebra"}));
  EXPECT_EQ(set.count("UTILS"), 1u);
  EXPECT_EQ(set.count("Util"), 0u);
  EXPECT_EQ(set.count("Net"), 0u);
  EXPECT_EQ(set, (CategorySet{"Zebra", "a", "Base", "devel", "Utils"}));
  EXPECT_NE(set, (CategorySet{"Zebra", "a", "Base", "Devel", "Utils"}));
}

// Beyond a few names the set keeps an index and orders the names lately added when it is read.
TEST(CategorySet, ManyNamesStayUniqueAndOrderedAcrossReads) {
  CategorySet set;
  std::vector<std::string> expected;
  for (int i = 999; i >= 0; --i) {
    std::string name = "Cat" + std::to_string(1000 + i);
    set.insert(name);
    set.insert(i % 2 ? name : "CAT" + std::to_string(1000 + i));
    expected.insert(expected.begin(), name);
    if (i == 500) {
      EXPECT_EQ(*set.begin(), "Cat1500");
      EXPECT_EQ(set.count("cat1999"), 1u);
      EXPECT_EQ(set.count("cat1499"), 0u);
    }
  }
  set.insert("cat1000");
  EXPECT_EQ(set.size(), 1000u);
  CategorySet copy = set;
  copy.insert("Cat0");
  EXPECT_EQ(copy.count("CAT0"), 1u);
  EXPECT_EQ(set.count("CAT0"), 0u);
  EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), expected);
  expected.insert(expected.begin(), "Cat0");
  EXPECT_EQ(std::vector<std::string>(copy.begin(), copy.end()), expected);
  EXPECT_NE(copy, set);
  copy = set;
  EXPECT_EQ(copy, set);
}
