#include "frame/name_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NameCase, UpcasesNamesAsWindowsComparesThem) {
  const struct {
    std::string name, upcased;
  } cases[] = {
      {"usr/bin/a.exe", "USR/BIN/A.EXE"},
      {"\xc3\x89t\xc3\xa9", "\xc3\x89T\xc3\x89"},                       // Été
      {"\xc3\xbf", "\xc5\xb8"},                                         // ÿ and Ÿ lie far apart
      {"\xce\xb1\xcf\x83", "\xce\x91\xce\xa3"},                         // ασ
      {"\xd0\xb6\xd1\x91", "\xd0\x96\xd0\x81"},                         // жё
      {"\xc4\x81\xc4\x83", "\xc4\x80\xc4\x82"},                         // āă: pairs one apart
      {"\xef\xbd\x81", "\xef\xbc\xa1"},                                 // fullwidth a
      // Mappings that do not come back under lower case are not Windows' own: ß, µ, dotless ı,
      // long ſ and final ς stay as they are.
      {"\xc3\x9f\xc2\xb5\xc4\xb1\xc5\xbf\xcf\x82", "\xc3\x9f\xc2\xb5\xc4\xb1\xc5\xbf\xcf\x82"},
      // Beyond U+FFFF (Deseret small long i) Windows sees two units without case.
      {"\xf0\x90\x90\xa8", "\xf0\x90\x90\xa8"},
      // Not UTF-8: only a to z change.
      {"ab\xff\xc3", "AB\xff\xc3"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(upcase_name(c.name), c.upcased) << c.name;
  EXPECT_EQ(upcase_name("\xc3\x89t\xc3\xa9"), upcase_name("\xc3\xa9T\xc3\x89"));
}

} // namespace
