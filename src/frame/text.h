// Byte-string helpers shared across the program.
#pragma once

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

// A heap copy of s, zero-terminated; the caller frees it with delete[].
char *new_cstring(const std::string &s);

struct casecompare_lt_op {
  bool operator()(const std::string &a, const std::string &b) const { return casecompare(a, b) < 0; }
};
