// The program's string table as data, for the native build (which has no resources) and for
// checking that the Windows resources hold the same texts.
#pragma once

#include <cstddef>

struct StringTableEntry {
  unsigned number;
  const char *text;
};

extern const StringTableEntry string_table[];
extern const size_t string_table_size;

// nullptr when the table has no such number.
const char *string_table_text(unsigned number);
