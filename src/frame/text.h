// Byte-string helpers shared across the program.
#pragma once

#include <optional>
#include <string>

// Orders a and b ignoring letter case; with n > 0 only the first n characters count.
int casecompare(const std::string &a, const std::string &b, size_t n = 0);

// The text with A to Z made a to z: names compared as the file system compares them.
std::string ascii_lower(std::string text);
// Replaces every occurrence of what; inserted text is never searched again.
std::string replace_all(const std::string &text, const std::string &what, const std::string &with);

// 12345678 with ',' gives "12,345,678".
std::string format_grouped(int value, char separator);

std::string format_int(int value);

// The bytes as lower-case hexadecimal digits, two a byte: digests as catalogues and logs give them.
std::string hex_text(const void *bytes, size_t length);

// RFC 4648 base64, padded with "=".
std::string base64(const std::string &bytes);

// Character classes of the ASCII formats the program reads, asking no locale.
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A blank or a tab.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
// A blank, a tab or a line end: C's white space.
inline bool is_space(char c) { return is_blank(c) || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
// Either of the separators Windows takes in a path.
inline bool is_separator(char c) { return c == '/' || c == '\\'; }

// A setting's count: a whole number from 1 to most, in no more digits than most has (so "8" but
// not "08" when most is 8); nullopt for anything else.
std::optional<unsigned> count_from_one_to(const std::string &text, unsigned most);

// A heap copy of s, zero-terminated; the caller frees it with delete[].
char *new_cstring(const std::string &s);

struct casecompare_lt_op {
  bool operator()(const std::string &a, const std::string &b) const { return casecompare(a, b) < 0; }
};
