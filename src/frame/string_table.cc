#include "frame/string_table.h"

const StringTableEntry string_table[] = {
#define STRING_TEXT(number, name, text) {number, text},
#include "res/strings.def"
#undef STRING_TEXT
};

const size_t string_table_size = sizeof string_table / sizeof string_table[0];

const char *string_table_text(unsigned number) {
  for (const StringTableEntry &entry : string_table)
    if (entry.number == number)
      return entry.text;
  return nullptr;
}
