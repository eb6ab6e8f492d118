// The program's texts by name, made from the string table itself so that a name and its number
// can never drift apart. The values are the string-table numbers the boxes load.
#pragma once

namespace msg {

enum Id : unsigned {
#define STRING_TEXT(number, name, text) name = number,
#include "res/strings.def"
#undef STRING_TEXT
};

} // namespace msg
