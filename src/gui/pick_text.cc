/*
 * Formats byte counts digit by digit and finds a search text inside a name by plain comparison,
 * independent of the locale.
 */
#include "gui/pick_text.h"

#include <cstring>

namespace {

inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string grouped_bytes(int64_t bytes) {
  char buffer[32];
  // The copy is needed because the view points into the local buffer.
  return std::string(grouped_bytes(bytes, buffer));
}

std::string_view grouped_bytes(int64_t bytes, char (&buffer)[32]) {
  // Digits from the right; 64-bit values have at most 19 digits and 6 separators (and a sign).
  char *at = buffer + sizeof buffer;
  const bool negative = bytes < 0;
  // Negating as unsigned gives the right magnitude even for the lowest int64_t, whose negation
  // does not fit the type.
  uint64_t value = negative ? 0 - static_cast<uint64_t>(bytes) : static_cast<uint64_t>(bytes);
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0)
      *--at = ',';
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
    ++digits;
  } while (value);
  if (negative)
    *--at = '-';
  return std::string_view(at, static_cast<size_t>(buffer + sizeof buffer - at));
}

std::string size_text(int64_t bytes) {
  if (bytes <= 0)
    return "?";
  // Rounds up without adding to bytes first, which could overflow: 1537 gives 1 + 1, "2k"; 1536000
  // divides evenly, "1,500k".
  return grouped_bytes(bytes / 1024 + (bytes % 1024 != 0)) + "k";
}

SearchText::SearchText(std::string_view text) : text_(text), lowered_(text) {
  for (char &c : lowered_)
    c = lower(c);
}

bool SearchText::matches(std::string_view name) const {
  const size_t n = lowered_.size();
  if (n == 0)
    return true;
  if (name.size() < n)
    return false;
  const char first = lowered_[0];
  const char first_upper = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
  const char *p = name.data();
  // The last start where the text still fits; the size test above keeps it from lying before the
  // name.
  const char *const last = name.data() + name.size() - n;
  for (; p <= last; ++p) {
    if (*p != first && *p != first_upper)
      continue;
    size_t i = 1;
    while (i < n && lower(p[i]) == lowered_[i])
      ++i;
    if (i == n)
      return true;
  }
  return false;
}
