/*
 * Draws the chooser's rows and turns clicks on them into selection changes. paint, click and
 * line_at walk the tree in the same way: the caller passes the row where a line starts, a category
 * adds one for its label if that is shown, and each child starts where the one before it ended.
 * Row numbers are not stored, so the walks must count alike, or a click would land on another line
 * than the one painted there. A category that holds only package lines takes a shortcut: it
 * computes the child from the row and paints column by column.
 */
#include "gui/pick_line.h"

#include <algorithm>

#include "gui/pick_text.h"
#include "gui/pick_view_model.h"
#include "packages/package_entry.h"
#include "packages/package_version.h"

namespace {

// A null handle counts as not picked, so a missing version or source needs no test by the caller.
bool picked(const VersionHandle &v) { return v && v->picked; }

// Only the front file counts. A null version or one without files gives 0, which size_text shows
// as "?".
int64_t first_file_size(const VersionHandle &v) {
  return v && !v->package_files.empty() ? v->package_files.front().size : 0;
}

// Rounds toward minus infinity: rows above the origin have negative numbers.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

// The null test comes first because is_accessible needs a version. paint and click both ask this
// function, so the box that shows a choice is also the one that reacts.
bool binary_choice_open(const PackageEntry &entry, int install_source) {
  const VersionHandle &d = entry.desired_version;
  return d && d != entry.installed_version && d->is_accessible(install_source);
}

// The base class keeps the address of the entry's name and the line keeps a reference to the
// entry, so the entry must outlive the line.
PickPackageLine::PickPackageLine(PickViewModel &view, PackageEntry &entry)
    : PickLine(entry.name), entry_(entry), view_(view) {}

void PickPackageLine::paint(PickCanvas &canvas, int x, int y, int column, bool show_category) {
  const PickColumn &cell = view_.columns().columns[column];
  const VersionHandle &d = entry_.desired_version;
  const VersionHandle &i = entry_.installed_version;
  // Puts the glyph's bottom edge level with the bottom of the text.
  const int glyph_top = y + view_.text_height() - kGlyphSize;
  switch (cell.kind) {
  case kColumnCurrent:
    if (i)
      canvas.draw_text(x + 5, y, i->canonical_version());
    break;
  case kColumnNew:
    canvas.draw_text(x + 18, y, entry_.action_caption(view_.install_source()));
    canvas.draw_glyph(x + 5, glyph_top, kGlyphCycle);
    break;
  case kColumnBin:
    // d->picked is reached only when binary_choice_open returned true, which includes that d is
    // set.
    canvas.draw_glyph(x + 5, glyph_top,
                      !binary_choice_open(entry_, view_.install_source()) ? kGlyphNotApplicable
                      : d->picked                                         ? kGlyphChecked
                                                                          : kGlyphUnchecked);
    break;
  case kColumnSrc: {
    const VersionHandle source = d ? d->source_package() : VersionHandle();
    canvas.draw_glyph(x + 5, glyph_top,
                      !source->is_accessible(view_.install_source()) ? kGlyphNotApplicable
                      : source->picked                               ? kGlyphChecked
                                                                     : kGlyphUnchecked);
    break;
  }
  case kColumnCategory:
    if (show_category && !entry_.category_set.empty())
      canvas.draw_text(x + 5, y, entry_.category_list_text());
    break;
  case kColumnSize: {
    // The size shown belongs to the desired version, else the installed one, else the default
    // version under the view's trust setting.
    const VersionHandle w = d ? d : i ? i : view_.default_version(entry_);
    int64_t size = first_file_size(w);
    const VersionHandle source = w->source_package();
    // The source is added before rounding: 1100 bytes for each file make 2200 and show as "3k",
    // where two rounded sizes would add up to 4k.
    if (picked(source))
      size += first_file_size(source);
    const std::string text = size_text(size);
    // Right-aligned with a margin of 5 pixels: in a cell 60 wide, a text 22 wide starts at x + 33.
    canvas.draw_text(x + cell.width - 5 - canvas.text_width(text), y, text);
    break;
  }
  case kColumnPackage: {
    const std::string description = entry_.short_description();
    canvas.draw_text(x + 5, y, description.empty() ? entry_.name : entry_.name + ": " + description);
    break;
  }
  default:
    break;
  }
}

int PickPackageLine::click(int, int, int x) {
  const PickColumnTable &table = view_.columns();
  // Each zone starts 5 pixels before its column and ends where the next one starts, so that no
  // pixel belongs to two zones and one click never does two things.
  auto inside = [&](PickColumnKind kind) {
    const int c = table.index(kind);
    // Reads the next column's position, so kind must not be the table's last column. With this
    // column at 200 and the next at 240, the zone runs from 195 to 234.
    return table.columns[c].x - 5 <= x && x < table.columns[c + 1].x - 5;
  };
  const VersionHandle d = entry_.desired_version;
  if (binary_choice_open(entry_, view_.install_source()) && inside(kColumnBin))
    PackageEntry::set_picked(d, !d->picked, &entry_);
  const VersionHandle source = d->source_package();
  if (source->is_accessible(view_.install_source()) && inside(kColumnSrc))
    PackageEntry::set_picked(source, !source->picked, nullptr);
  if (inside(kColumnNew))
    cycle_action();
  // A package line keeps its single row whatever was clicked, so the line count does not change.
  return 0;
}

int PickPackageLine::set_action(int action) {
  entry_.apply_action(action, view_.default_version(entry_), view_.install_source());
  // Lets a category's sum count the package lines it reached.
  return 1;
}

void PickPackageLine::cycle_action() { entry_.cycle_action(view_.default_version(entry_), view_.install_source()); }

PickCategoryLine::PickCategoryLine(PickViewModel &view, const std::string &category, int depth, bool collapsed,
                                   bool label_shown)
    : PickLine(own_name_), view_(view), own_name_(category), collapsed_(collapsed), label_shown_(label_shown),
      depth_(depth) {
  // name() reads through this pointer into the line's own string, so rename has no pointer to
  // update.
  name_ = &own_name_;
}

void PickCategoryLine::rename(const std::string &category) {
  if (own_name_ != category) {
    own_name_ = category;
    // 0 marks the width as not measured; keeping the old one would misplace the hot zone.
    name_width_ = 0;
  }
}

// Measured on first use and kept until the next rename. Without a measurer the result is 0 and a
// later call tries again.
int PickCategoryLine::name_width() {
  if (name_width_ == 0 && view_.measure())
    name_width_ = view_.measure()->text_width(own_name_);
  return name_width_;
}

int PickCategoryLine::hot_zone_start() {
  const PickColumnTable &table = view_.columns();
  // These offsets must agree with paint, which draws the mark at 5 and the name 15 further on.
  // With the column at 100, depth 1 and a name 60 wide: 100 + 12 + 5 + 15 + 60 + 4 = 196.
  return table.columns[table.index(kColumnCategory)].x + depth_ * 12 + 5 + 15 + name_width() + 4;
}

void PickCategoryLine::paint(PickCanvas &canvas, int x, int y, int row, bool show_category) {
  const int height = view_.row_height();
  const PickRect box = canvas.paint_box();
  if (label_shown_) {
    const int top = y + row * height;
    // A label outside the box is not drawn, but row still advances below, so the children keep
    // their places.
    if (top < box.bottom && top + height > box.top) {
      const PickColumnTable &table = view_.columns();
      const int left = x + table.columns[table.index(kColumnCategory)].x + depth_ * 12 + 5;
      const int glyph_top = top + view_.text_height() / 2 - 5;
      canvas.draw_glyph(left, glyph_top, collapsed_ ? kGlyphPlus : kGlyphMinus);
      canvas.draw_text(left + 15, top, own_name_);
      const int zone = x + hot_zone_start();
      canvas.draw_glyph(zone, glyph_top, kGlyphCycle);
      canvas.draw_text(zone + 15, top, entry_action_caption(action_));
    }
    ++row;
  }
  if (collapsed_ || children_.empty())
    return;
  // A package line's paint takes a column where a category's takes a row, so package lines cannot
  // go through the loop below.
  if (category_children_ == 0) {
    paint_package_children(canvas, x, y, row, show_category);
    return;
  }
  // Only the children that reach into the box paint; the others only advance the row.
  const int last_row = floor_div(box.bottom - 1 - y, height);
  for (const std::unique_ptr<PickLine> &child : children_) {
    if (row > last_row)
      break;
    const int count = child->line_count();
    if (y + (row + count) * height > box.top)
      child->paint(canvas, x, y, row, show_category);
    row += count;
  }
}

void PickCategoryLine::paint_package_children(PickCanvas &canvas, int x, int y, int row, bool show_category) {
  const int height = view_.row_height();
  const PickRect box = canvas.paint_box();
  const int count = static_cast<int>(children_.size());
  // The children whose rows meet the box: painting the rest would only be clipped away.
  const int first = std::max(0, floor_div(box.top - y, height) - row);
  // Both ends are inclusive. With height 20, y = -50, row 1 and a box from 0 to 100, first is
  // floor_div(50, 20) - 1 = 1 and last is floor_div(149, 20) - 1 = 6: child 1 covers -10 to 10,
  // child 6 covers 90 to 110.
  const int last = std::min(count - 1, floor_div(box.bottom - 1 - y, height) - row);
  if (first > last)
    return;
  const PickColumnTable &table = view_.columns();
  // Columns form the outer loop so that the clip is set and restored once per column instead of
  // once per cell.
  for (int c = 0; c < kPickColumns; ++c) {
    const PickColumn &column = table.columns[c];
    const int left = x + column.x;
    if (column.width <= 0 || left >= box.right || left + column.width <= box.left)
      continue;
    if (column.clip)
      canvas.clip_to({left, y + row * height, left + column.width, y + (row + count) * height});
    for (int i = first; i <= last; ++i) {
      const int top = y + (row + i) * height;
      if (canvas.is_visible({left, top, left + column.width, top + height}))
        children_[i]->paint(canvas, left, top, c, show_category);
    }
    if (column.clip)
      canvas.restore_clip();
  }
}

int PickCategoryLine::click(int label_row, int row, int x) {
  if (row == label_row && label_shown_) {
    // Everything left of the hot zone toggles the line, not just the plus/minus mark.
    if (x >= hot_zone_start())
      cycle_action();
    else
      collapsed_ = !collapsed_;
    const int count = children_line_count();
    return collapsed_ ? count : -count;
  }
  if (collapsed_)
    return 0;
  int first = label_row + (label_shown_ ? 1 : 0);
  if (category_children_ == 0) {
    const int i = row - first;
    return i >= 0 && i < static_cast<int>(children_.size()) ? children_[i]->click(row, row, x) : 0;
  }
  for (const std::unique_ptr<PickLine> &child : children_) {
    const int count = child->line_count();
    // The first child that ends beyond row holds it. With first = 1 and children of 4, 1 and 3
    // lines, row 5 fails 5 < 5, first becomes 5, and 5 < 6 picks the second child with label row
    // 5.
    if (row < first + count)
      return child->click(first, row, x);
    first += count;
  }
  return 0;
}

// The result belongs to the tree and is valid only until its parent's children are cleared.
PickLine *PickCategoryLine::line_at(int label_row, int row) {
  if (label_shown_ && row == label_row)
    return this;
  if (collapsed_)
    return nullptr;
  int first = label_row + (label_shown_ ? 1 : 0);
  if (category_children_ == 0) {
    const int i = row - first;
    return i >= 0 && i < static_cast<int>(children_.size()) ? children_[i].get() : nullptr;
  }
  for (const std::unique_ptr<PickLine> &child : children_) {
    const int count = child->line_count();
    if (row < first + count)
      return child->line_at(first, row);
    first += count;
  }
  return nullptr;
}

// Reaches the children of a collapsed line too, but only packages that have a line: those a search
// left out of the tree are not visited. The sum counts lines, so a package listed under two
// categories counts twice. Nested categories call busy inside this pair, so the calls arrive
// nested.
int PickCategoryLine::set_action(int action) {
  view_.busy(true);
  action_ = action;
  int applied = 0;
  for (const std::unique_ptr<PickLine> &child : children_)
    applied += child->set_action(action);
  view_.busy(false);
  return applied;
}

int PickCategoryLine::cycle_action() { return set_action(next_entry_action(action_)); }

int PickCategoryLine::line_count() const {
  if (collapsed_)
    return 1;
  return (label_shown_ ? 1 : 0) + children_line_count();
}

// Nested categories answer for themselves: a collapsed child still counts as 1.
int PickCategoryLine::children_line_count() const {
  if (category_children_ == 0)
    return static_cast<int>(children_.size());
  int count = 0;
  for (const std::unique_ptr<PickLine> &child : children_)
    count += child->line_count();
  return count;
}

// category_children_ decides which walk paint, click and line_at use, so children must be added
// here. Keep them to one kind: in a mixed list, paint would hand a package line a row as its
// column.
void PickCategoryLine::add_child(std::unique_ptr<PickLine> line) {
  if (line->is_category())
    ++category_children_;
  children_.push_back(std::move(line));
}

void PickCategoryLine::clear_children() {
  children_.clear();
  // Without this reset, a line refilled with package lines would still take the walk meant for
  // categories.
  category_children_ = 0;
}
