// Letter case as Windows sees it in file names: two names are the same name when their upper-case
// forms are equal, and Windows upcases every UTF-16 code unit by itself through one fixed table
// (not the C library's toupper, not the user's locale, and far beyond A to Z).
#pragma once

#include <string>

// The upper case of one UTF-16 code unit.
char16_t upcase_unit(char16_t unit);

// A UTF-8 name with every code unit upcased. Bytes that are not UTF-8 stay as they are, apart
// from a to z.
std::string upcase_name(const std::string &utf8);
