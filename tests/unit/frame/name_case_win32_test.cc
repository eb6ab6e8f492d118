// The table against the system's own: every UTF-16 code unit upcased as the file system does.
#include "frame/name_case.h"

#include <gtest/gtest.h>

#include <windows.h>

extern "C" WCHAR NTAPI RtlUpcaseUnicodeChar(WCHAR);

namespace {

TEST(NameCaseSystem, EveryCodeUnitUpcasesAsTheSystemUpcasesIt) {
  ASSERT_EQ(RtlUpcaseUnicodeChar(0xE9), 0xC9);
  int differences = 0;
  for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
    const WCHAR system = RtlUpcaseUnicodeChar(static_cast<WCHAR>(unit));
    const char16_t ours = upcase_unit(static_cast<char16_t>(unit));
    if (system != ours && ++differences <= 20)
      ADD_FAILURE() << std::hex << "U+" << unit << ": system U+" << system << ", ours U+" << ours;
  }
  EXPECT_EQ(differences, 0);
}

} // namespace
