#include "install/module_path.h"

#include <gtest/gtest.h>

namespace {

struct SpellingCase {
  std::wstring path;
  std::wstring long_form;
};

TEST(ModuleLongPath, BringsEverySpellingOfAPathToOneLongForm) {
  const SpellingCase cases[] = {
      {L"C:\\root\\bin\\x.dll", L"\\\\?\\C:\\root\\bin\\x.dll"},
      {L"\\\\?\\C:\\root\\bin\\x.dll", L"\\\\?\\C:\\root\\bin\\x.dll"},
      {L"C:/root//bin/./x.dll", L"\\\\?\\C:\\root\\bin\\x.dll"},
      {L"\\\\?\\C:\\Root (x86)\\a b\\X.DLL", L"\\\\?\\C:\\Root (x86)\\a b\\X.DLL"},
      {L"\\\\server\\share\\x.dll", L"\\\\?\\UNC\\server\\share\\x.dll"},
      {L"\\\\?\\UNC\\server\\share\\x.dll", L"\\\\?\\UNC\\server\\share\\x.dll"},
      // A name holding a character that Windows forbids is stored in the private-use range;
      // the system reports it in that form, and the engine's target names it the POSIX way.
      {L"C:\\root\\a\xF03A" L"b.dll", L"\\\\?\\C:\\root\\a\xF03A" L"b.dll"},
      {L"C:\\root\\a:b.dll", L"\\\\?\\C:\\root\\a\xF03A" L"b.dll"},
      {L"\\\\?\\C:\\root\\\xE9t\xE9.dll", L"\\\\?\\C:\\root\\\xE9t\xE9.dll"},
  };
  for (const SpellingCase &c : cases)
    EXPECT_EQ(module_long_path(c.path), c.long_form);
}

TEST(ModuleLongPath, APathThatCannotBeConvertedIsEmpty) {
  EXPECT_EQ(module_long_path(std::wstring(L"C:\\a\0b", 6)), L"");
}

} // namespace
