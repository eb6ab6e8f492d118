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
      // Resolved as extraction resolves them before it writes.
      {"./usr/bin", "usr/bin"},
      {"./usr/local/bin/tool", "usr/local/bin/tool"},
      {"etc/./setup/x", "etc/setup/x"},
      {"usr///bin/a.exe", "usr/bin/a.exe"},
      {"usr/bin/.", "usr/bin/"},
      {"usr//share//", "usr/share/"},
      {".a/b.", ".a/b."},
      // The root itself, as archives made from their top directory begin.
      {"./", ""},
      {".", ""},
      {"/", ""},
      {"./C:/x", std::nullopt},
      {"../etc/passwd", std::nullopt},
      {"usr/../../x", std::nullopt},
      {"usr/..", std::nullopt},
      {"/..", std::nullopt},
      {"C:/Windows/x.dll", std::nullopt},
      {"/c:x", std::nullopt},
      {"usr\\bin\\x", std::nullopt},
      {std::string("usr/a\0b", 7), std::nullopt},
      {"", std::nullopt},
  };
  for (const NameCase &c : cases)
    EXPECT_EQ(root_relative_name(c.name), c.relative) << "name: " << c.name;
}

} // namespace
