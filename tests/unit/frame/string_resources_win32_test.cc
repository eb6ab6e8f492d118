#include <gtest/gtest.h>

#include <windows.h>

#include "frame/string_table.h"
#include "frame/system.h"

// The resources linked into the program hold exactly the texts of the table.
TEST(StringResources, MatchTheTable) {
  for (size_t i = 0; i < string_table_size; ++i) {
    std::string loaded;
    ASSERT_TRUE(system_load_string(string_table[i].number, loaded)) << string_table[i].number;
    EXPECT_EQ(loaded, string_table[i].text) << string_table[i].number;
  }
  for (unsigned number = 100; number <= 139; ++number)
    EXPECT_NE(string_table_text(number), nullptr) << number;
  std::string none;
  EXPECT_FALSE(system_load_string(99, none));
}
