#include "install/member_names.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  std::string name;
  std::optional<std::string> relative;
};

TEST(RootRelativeName, KeepsNamesInsideTheRootAndRefusesTheRest) {
  const NameCase cases[] = {
      {"usr/bin/ls.exe", "usr/bin/ls.exe"},
      {"/etc/x", "etc/x"},
      {"//etc/postinstall/a.sh", "etc/postinstall/a.sh"},
      {"usr/share/", "usr/share/"},
      {"a..b/c...d", "a..b/c...d"},
      {"./usr/bin", "./usr/bin"},
      {"../etc/passwd", std::nullopt},
      {"usr/../../x", std::nullopt},
      {"usr/..", std::nullopt},
      {"/..", std::nullopt},
      {"C:/Windows/x.dll", std::nullopt},
      {"/c:x", std::nullopt},
      {"usr\\bin\\x", std::nullopt},
      {std::string("usr/a\0b", 7), std::nullopt},
      {"/", std::nullopt},
      {"", std::nullopt},
  };
  for (const NameCase &c : cases)
    EXPECT_EQ(root_relative_name(c.name), c.relative) << "name: " << c.name;
}

} // namespace
