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
