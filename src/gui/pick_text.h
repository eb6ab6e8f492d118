// Texts of the chooser that depend on nothing but their input: sizes and the search match.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A byte count with "," between groups of three digits: 1536000 gives "1,536,000".
std::string grouped_bytes(int64_t bytes);
// The same, written into buffer (no allocation); the text lies at the buffer's end.
std::string_view grouped_bytes(int64_t bytes, char (&buffer)[32]);
// The size column: kibibytes rounded up, grouped, then "k"; "?" for 0 (or less).
std::string size_text(int64_t bytes);

// A search text, matched against package names ignoring the letter case of A to Z.
class SearchText {
public:
  SearchText() = default;
  explicit SearchText(std::string_view text);
  const std::string &text() const { return text_; }
  bool empty() const { return lowered_.empty(); }
  // The name contains the text; every name contains the empty text.
  bool matches(std::string_view name) const;

private:
  std::string text_;
  std::string lowered_;
};
