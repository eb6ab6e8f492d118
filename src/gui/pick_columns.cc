#include "gui/pick_columns.h"

int PickColumnTable::index(PickColumnKind kind) const {
  for (int c = 0; c < kPickColumns; ++c)
    if (columns[c].kind == kind)
      return c;
  return -1;
}

void PickColumnTable::place() {
  int x = 0;
  for (PickColumn &column : columns) {
    column.x = x;
    x += column.width;
  }
}

void PickColumnTable::fit(int view_width) {
  columns[kPickLastColumn].width -= fill;
  place();
  fill = view_width > total_width() ? view_width - total_width() : 0;
  columns[kPickLastColumn].width += fill;
}

PickColumnTable &category_view_columns() {
  static PickColumnTable table = {{
      {"Category", kColumnCategory, true, 0, 0, -1},
      {"Current", kColumnCurrent, true, 0, 0, -1},
      {"New", kColumnNew, true, 0, 0, -1},
      {"Bin?", kColumnBin, false, 0, 0, -1},
      {"Src?", kColumnSrc, false, 0, 0, -1},
      {"Size", kColumnSize, true, 0, 0, -1},
      {"Package", kColumnPackage, true, 0, 0, -1},
  }, 0};
  return table;
}

PickColumnTable &list_view_columns() {
  static PickColumnTable table = {{
      {"Current", kColumnCurrent, true, 0, 0, -1},
      {"New", kColumnNew, true, 0, 0, -1},
      {"Bin?", kColumnBin, false, 0, 0, -1},
      {"Src?", kColumnSrc, false, 0, 0, -1},
      {"Categories", kColumnCategory, true, 0, 0, -1},
      {"Size", kColumnSize, true, 0, 0, -1},
      {"Package", kColumnPackage, true, 0, 0, -1},
  }, 0};
  return table;
}
