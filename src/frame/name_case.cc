#include "frame/name_case.h"

#include <algorithm>
#include <iterator>

#include "frame/utf8.h"

namespace {

struct UpcaseRun {
  char16_t first, last;
  int step, delta;
};

const UpcaseRun kUpcaseRuns[] = {
#include "frame/upcase_table.inc"
};

// Where wide characters have 32 bits, a code point above U+FFFF is one character: it has no case,
// as the surrogates it is made of have none where they have 16.
char32_t upcased(char32_t c) { return c > 0xFFFF ? c : upcase_unit(static_cast<char16_t>(c)); }

} // namespace

char16_t upcase_unit(char16_t unit) {
  const UpcaseRun *after = std::upper_bound(std::begin(kUpcaseRuns), std::end(kUpcaseRuns), unit,
                                            [](char16_t c, const UpcaseRun &run) { return c < run.first; });
  if (after == std::begin(kUpcaseRuns))
    return unit;
  const UpcaseRun &run = *(after - 1);
  if (unit > run.last || (unit - run.first) % run.step != 0)
    return unit;
  return static_cast<char16_t>(unit + run.delta);
}

std::string upcase_name(const std::string &utf8) {
  std::wstring wide;
  if (!utf8_to_wide(utf8, wide)) {
    std::string bytes = utf8;
    for (char &c : bytes)
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    return bytes;
  }
  for (wchar_t &c : wide)
    c = static_cast<wchar_t>(upcased(static_cast<char32_t>(c)));
  return wide_to_utf8(wide);
}
