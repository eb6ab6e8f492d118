// The chooser's two column tables: one for the category view, one for the four list views. Titles
// and clip flags are fixed; widths and positions are measured at run time and live for the process.
#pragma once

enum PickColumnKind {
  kColumnCurrent,
  kColumnNew,
  kColumnBin,
  kColumnSrc,
  kColumnCategory,
  kColumnSize,
  kColumnPackage,
  kColumnKinds,
};

struct PickColumn {
  const char *title;
  PickColumnKind kind;
  bool clip;
  int width;
  int x;
  // The width the user dragged the column to, or -1: measuring keeps it.
  int user_width;
};

const int kPickColumns = 7;
const int kPickLastColumn = kPickColumns - 1;

struct PickColumnTable {
  PickColumn columns[kPickColumns];
  // What the last column has beyond its own width, to fill a view wider than the columns.
  int fill = 0;
  // The index of each kind of column in this table.
  int index(PickColumnKind kind) const;
  int total_width() const { return columns[kPickLastColumn].x + columns[kPickLastColumn].width; }
  // x[0] = 0, x[i+1] = x[i] + width[i].
  void place();
  // Places the columns; the last one is widened to reach view_width when the others leave room,
  // and never beyond, so that the table is exactly as wide as what it shows or as the view.
  void fit(int view_width);
};

PickColumnTable &category_view_columns();
PickColumnTable &list_view_columns();
