// UTF-8 is the one encoding of names and texts inside the program: archive members, catalogue
// paths, the walk's names, the command line and the registry all meet in it. The system's own
// calls take the wide form; these convert at that border and nowhere else.
#pragma once

#include <string>

// Strict: an overlong form, an encoded surrogate, a code point above U+10FFFF or a sequence cut
// short fails (an overlong "/" must never become a separator). Code points above U+FFFF become
// surrogate pairs where wide characters have 16 bits.
bool utf8_to_wide(const std::string &text, std::wstring &wide);

// An unpaired surrogate (which some file names have) becomes U+FFFD.
std::string wide_to_utf8(const std::wstring &wide);
