/*
 * Holds the state of the chooser list (view, tree of lines, scroll ranges, current row) and
 * answers the events that change it. A full rebuild goes from refresh through measure_all to
 * set_view: widths come first because set_view takes the horizontal range from them, and the tree
 * is filled before the vertical range is taken from its line count. Clicks, keys and resizing
 * change the tree or the sizes, then bring the ranges up to date and clamp the positions. Painting
 * and hit testing start from the same positions, so these must be current before either runs.
 */
#include "gui/pick_view_model.h"

#include <algorithm>
#include <cstdlib>

#include "frame/text.h"
#include "gui/chooser_selection.h"
#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/package_version.h"
#include "packages/requirement_selection.h"

const char *const kNoPackagesCategory = "No packages found.";

namespace {

// Indexed by view number; view_name lets only 1 to 5 through, so entry 0 just fills the place.
const char *const kViewNames[] = {"", "Full", "Pending", "Up To Date", "Not Installed", "Category"};

bool picked(const VersionHandle &v) { return v && v->picked; }

int64_t first_file_size(const VersionHandle &v) {
  return v && !v->package_files.empty() ? v->package_files.front().size : 0;
}

// The short description without a copy: the first version's, in set order, that has one.
const std::string *short_description_of(const PackageEntry &entry) {
  // The result points into a version of the entry, so use it before the version set changes.
  for (const VersionHandle &v : entry.version_set)
    if (!v->short_description().empty())
      return &v->short_description();
  return nullptr;
}

// The order of min and max matters: content shorter than the page makes max - page negative, and
// the outer max turns that into 0. With max 400 and page 100 the highest position is 300.
int clamp_position(int position, const PickScrollBar &bar) {
  return std::max(0, std::min(position, bar.max - bar.page));
}

// The widest text of each kind of column. Most texts are shorter than the widest so far: when even
// the widest characters could not make one wider, it is not measured.
class ColumnMeasure {
public:
  explicit ColumnMeasure(TextMeasure &measure)
      : measure_(measure), max_char_(measure.max_char_width()), max_digit_(measure.max_digit_width()),
        overhang_(measure.overhang()) {}

  void widen(int &width, int padding, std::string_view text) {
    if (could_widen(width, padding, text.size(), max_char_))
      width = std::max(width, padding + measure_.text_width(text));
  }
  void widen_joined(int &width, int padding, std::string_view first, std::string_view separator,
                    std::string_view second) {
    if (could_widen(width, padding, first.size() + separator.size() + second.size(), max_char_))
      width = std::max(width, padding + measure_.joined_width(first, separator, second));
  }
  // A byte count with separators, formatted only when it could be the widest.
  void widen_bytes(int &width, int padding, int64_t bytes) {
    // Finds the text's length without formatting it: 1536000 has 7 digits and 6 / 3 = 2
    // separators, so 9 characters, each taken as wide as the widest digit.
    size_t digits = 1;
    for (int64_t rest = bytes; rest >= 10; rest /= 10)
      ++digits;
    if (!could_widen(width, padding, digits + (digits - 1) / 3 + (bytes < 0), max_digit_))
      return;
    char buffer[32];
    width = std::max(width, padding + measure_.text_width(grouped_bytes(bytes, buffer)));
  }

private:
  bool could_widen(int width, int padding, size_t length, int widest) const {
    // Compares an upper bound of the text's width with the width so far. At width 110, padding 10,
    // widest character 12 and overhang 2, a text of 8 characters reaches at most 108 and is
    // skipped. When the widest character is unknown (0 or less), every text is measured.
    return widest <= 0 || padding + static_cast<int>(length) * widest + overhang_ > width;
  }

  TextMeasure &measure_;
  int max_char_;
  int max_digit_;
  int overhang_;
};

// The 10 is the 5 pixels a package line leaves on either side of a text. In the "New" cell the
// text starts at 18, behind its glyph, which leaves 3 of the 21 on the right.
int padding_of(PickColumnKind kind) { return kind == kColumnNew || kind == kColumnBin || kind == kColumnSrc ? 21 : 10; }

// The header keeps three edges (6 pixels) on each side of a title; less, and it shows "...".
const int kTitlePadding = 12;

// Setting bit 0x20 turns an ASCII capital into its small letter, so "ALL" and "all" match as well.
bool is_all(const std::string &category) {
  return category.size() == 3 && (category[0] | 0x20) == 'a' && (category[1] | 0x20) == 'l' &&
         (category[2] | 0x20) == 'l';
}

} // namespace

// root_ receives *this while the model is still being built, which works because the line's
// constructor only stores the reference.
PickViewModel::PickViewModel()
    : columns_(&category_view_columns()), root_(*this, "All", 0, false, true) {}

PickViewModel::~PickViewModel() = default;

void PickViewModel::set_metrics(int row_height, int text_height) {
  // At least 1, because click and key divide by the row height.
  row_height_ = std::max(1, row_height);
  text_height_ = text_height;
}

void PickViewModel::set_client_size(int width, int height) {
  client_width_ = width;
  client_height_ = height;
}

const char *PickViewModel::view_name(int view) { return view >= 1 && view <= 5 ? kViewNames[view] : ""; }

VersionHandle PickViewModel::default_version(const PackageEntry &entry) const {
  return trust_selected_version(entry, trust_);
}

// A view number outside both ranges leaves the current table in place.
void PickViewModel::select_table(int view) {
  if (view == kViewCategory)
    columns_ = &category_view_columns();
  else if (view >= kViewFull && view <= kViewNotInstalled)
    columns_ = &list_view_columns();
}

void PickViewModel::cycle_view() { set_view(view_ >= kViewCategory ? kViewFull : view_ + 1); }

void PickViewModel::set_show_obsolete(bool show) {
  show_obsolete_ = show;
  refresh();
}

// trust_ is set first because default_version reads it when the lines repaint. The lines are not
// rebuilt: they read their package's state while painting, so a repaint shows the new selection,
// but which packages are listed stays as it was until the next set_view.
void PickViewModel::set_trust(int trust) {
  trust_ = trust;
  PackageDatabase::instance().apply_default_trust(trust, install_source_);
  invalidate();
}

void PickViewModel::refresh() { refresh(view_); }

// Needed when the packages or the obsolete filter have changed; set_view alone rebuilds the lines
// but keeps the widths measured before.
void PickViewModel::refresh(int view) {
  view_ = view;
  measure_all();
  set_view(view);
}
// Collects the widest text per kind of column in one pass over the database, then writes the
// widths to both tables and fits them to the view. Without a measurer the widths become 0, except
// for columns the user has dragged.
void PickViewModel::measure_all() {
  // Both tables show the same texts in the same kinds of column, but for the list views' second
  // category text: each text is measured once.
  int widths[kColumnKinds] = {};
  int list_categories = 0;
  if (measure_) {
    PackageDatabase &db = PackageDatabase::instance();
    ColumnMeasure measure(*measure_);
    const int category_padding = padding_of(kColumnCategory), package_padding = padding_of(kColumnPackage);
    const int version_padding = padding_of(kColumnNew), size_padding = padding_of(kColumnSize);
    // The two tick columns hold a glyph and no text, so one character serves as their least width;
    // a wider title still widens them below.
    measure.widen(widths[kColumnBin], padding_of(kColumnBin), "0");
    measure.widen(widths[kColumnSrc], padding_of(kColumnSrc), "0");
    for (const auto &category : db.category_index)
      if (show_obsolete_ || !is_obsolete_category(category.first))
        measure.widen(widths[kColumnCategory], category_padding, category.first);
    std::string categories;
    for (const auto &named : db.packages) {
      const PackageEntry &entry = *named.second;
      if (!show_obsolete_ && is_obsolete_entry(entry))
        continue;
      const VersionHandle &installed = entry.installed_version;
      if (installed)
        measure.widen(widths[kColumnCurrent], padding_of(kColumnCurrent), installed->canonical_version());
      for (const VersionHandle &v : entry.version_set) {
        if (v == installed)
          continue;
        measure.widen(widths[kColumnNew], version_padding, v->canonical_version());
        measure.widen_bytes(widths[kColumnSize], size_padding, first_file_size(v));
        measure.widen_bytes(widths[kColumnSize], size_padding, first_file_size(v->source_package()));
      }
      if (const std::string *description = short_description_of(entry))
        measure.widen_joined(widths[kColumnPackage], package_padding, entry.name, ": ", *description);
      else
        measure.widen(widths[kColumnPackage], package_padding, entry.name);
      // A package in "All" and one other category needs no joined text, as the loop over the index
      // measured single names. For a set iterated as "All", "Devel", "Libs", "Utils" the text
      // measured is "Devel, Libs".
      if (entry.category_set.size() > 2) {
        categories.clear();
        int taken = 0;
        for (const std::string &category : entry.category_set) {
          if (is_all(category))
            continue;
          if (taken++)
            categories += ", ";
          categories += category;
          if (taken == 2)
            break;
        }
        measure.widen(list_categories, category_padding, categories);
      }
    }
    // These captions get the same padding as the version numbers and share the "New" column with
    // them.
    for (const char *caption : {"Uninstall", "Skip", "Reinstall", "Retrieve", "Source", "Keep"})
      measure.widen(widths[kColumnNew], version_padding, caption);
  }
  for (PickColumnTable *table : {&category_view_columns(), &list_view_columns()}) {
    for (PickColumn &column : table->columns) {
      column.width = widths[column.kind];
      if (column.kind == kColumnCategory && table == &list_view_columns())
        column.width = std::max(column.width, list_categories);
      // A column with nothing to show yet (no version installed) still shows its whole title.
      if (measure_)
        ColumnMeasure(*measure_).widen(column.width, kTitlePadding, column.title);
      // Comes last so that a dragged width wins over both the texts and the title, even when it is
      // narrower.
      if (column.user_width >= 0)
        column.width = column.user_width;
    }
    // The last column's width was just set anew and no longer contains the old fill, so this must
    // be 0 before fit works out the new one.
    table->fill = 0;
    table->fit(client_width_);
  }
}

// Destroys the lines, so pointers from line_at become invalid and the collapsed state of each
// category is lost; the list returns to row 0 and both scroll positions to 0. The table has to be
// selected before the horizontal range is taken from it, and the lines built before line_count is
// asked.
void PickViewModel::set_view(int view) {
  view_ = view;
  select_table(view);
  header_rebuilt();
  root_.clear_children();
  root_.set_collapsed(false);
  PackageDatabase &db = PackageDatabase::instance();
  root_.rename(db.category_index.count("All") ? "All" : kNoPackagesCategory);
  if (view == kViewCategory)
    build_category_view();
  else
    build_list_view();
  current_row_ = 0;
  horizontal_ = {columns_->total_width(), client_width_, 0};
  vertical_ = {line_count() * row_height_, client_height_ - header_height_, 0};
  scroll_bar_changed(false);
  scroll_bar_changed(true);
  header_moved();
  invalidate();
}

void PickViewModel::build_category_view() {
  root_.set_label_shown(true);
  for (const auto &category : PackageDatabase::instance().category_index) {
    const std::string &name = category.first;
    if (is_all(name) || (!show_obsolete_ && is_obsolete_category(name)))
      continue;
    // A category whose name starts with a dot begins expanded; the others, an empty name included,
    // begin collapsed.
    std::unique_ptr<PickCategoryLine> line(new PickCategoryLine(*this, name, 1, name.empty() || name[0] != '.', true));
    for (PackageEntry *entry : category.second)
      if (search_.matches(entry->name))
        line->add_child(std::unique_ptr<PickLine>(new PickPackageLine(*this, *entry)));
    // An empty category is dropped only during a search; otherwise its label is shown with nothing
    // below it.
    if (!search_.empty() && line->children().empty())
      continue;
    root_.add_child(std::move(line));
  }
}

bool PickViewModel::listed_in_view(PackageEntry &entry) const {
  const VersionHandle &d = entry.desired_version;
  const VersionHandle &i = entry.installed_version;
  switch (view_) {
  case kViewFull:
    return true;
  case kViewPending:
    // With a desired version, the binary or its source must be picked. Without one, an installed
    // package counts as pending because it is to be removed.
    return d ? d->picked || picked(d->source_package()) : static_cast<bool>(i);
  case kViewUpToDate:
    // For an installed package this is the exact opposite of the pending test, so it appears in
    // one of the two views and not in both.
    return i && d && !d->picked && !picked(d->source_package());
  case kViewNotInstalled:
    return !d && !i;
  default:
    return false;
  }
}

// Builds one flat list: the root's label is hidden, so the first package is row 0. The obsolete
// filter looks at the package here, while the category view looks at the category's name.
void PickViewModel::build_list_view() {
  root_.set_label_shown(false);
  for (auto &named : PackageDatabase::instance().packages) {
    PackageEntry &entry = *named.second;
    if (search_.matches(entry.name) && listed_in_view(entry) && (show_obsolete_ || !is_obsolete_entry(entry)))
      root_.add_child(std::unique_ptr<PickLine>(new PickPackageLine(*this, entry)));
  }
}

int PickViewModel::line_count() const { return root_.line_count(); }

PickLine *PickViewModel::line_at(int row) { return row >= 0 ? root_.line_at(0, row) : nullptr; }

void PickViewModel::paint(PickCanvas &canvas) {
  const int x = -horizontal_.position;
  // Row 0 starts right below the header at position 0 and moves up as the position grows; row_rect
  // must use the same origin.
  const int y = header_height_ - vertical_.position;
  root_.paint(canvas, x, y, 0, view_ != kViewCategory);
  if (nothing_listed())
    canvas.draw_text(x + 10, y, install_source_ == download_only ? "Nothing to Download" : "Nothing to Install/Update");
}

bool PickViewModel::click(int x, int y) {
  if (nothing_listed() || y < header_height_)
    return false;
  const int row = (y + vertical_.position - header_height_ + 2) / row_height_;
  if (row < 0 || row >= line_count())
    return false;
  current_row_ = row;
  root_.click(0, row, x + horizontal_.position);
  // The click may have collapsed or expanded a category, so the range is taken from the tree again
  // whatever click returned.
  update_vertical_range();
  invalidate();
  return true;
}

PickRect PickViewModel::row_rect(int row) const {
  if (row < 0 || row >= line_count())
    return {};
  const int top = header_height_ - vertical_.position + row * row_height_;
  return {0, top, client_width_, top + row_height_};
}

// Stores the position as given, so callers clamp it first. The scroll bar is told even when
// nothing moved; the content scrolls only on a real change.
void PickViewModel::set_position(bool vertical, int position) {
  PickScrollBar &bar = vertical ? vertical_ : horizontal_;
  const int change = position - bar.position;
  bar.position = position;
  scroll_bar_changed(vertical);
  if (change == 0)
    return;
  content_scrolled(vertical ? 0 : change, vertical ? change : 0);
  if (!vertical)
    header_moved();
}

void PickViewModel::scroll(bool vertical, PickScrollRequest request, int amount, int track_position) {
  const PickScrollBar &bar = vertical ? vertical_ : horizontal_;
  int position = bar.position;
  switch (request) {
  case kScrollLineUp:
    // A line step is one row height on the horizontal axis too.
    position -= amount * row_height_;
    break;
  case kScrollLineDown:
    position += amount * row_height_;
    break;
  case kScrollPageUp:
    position -= bar.page * 9 / 10;
    break;
  case kScrollPageDown:
    position += bar.page * 9 / 10;
    break;
  case kScrollTrack:
    position = track_position;
    break;
  case kScrollTop:
    position = 0;
    break;
  case kScrollBottom:
    // Lies beyond the last valid position; the clamp below brings it back to max - page.
    position = bar.max;
    break;
  case kScrollOther:
    break;
  }
  set_position(vertical, clamp_position(position, bar));
}

void PickViewModel::wheel(int delta, int lines_per_notch) {
  if (lines_per_notch == 0)
    return;
  // A turn the other way starts afresh rather than first paying back what the last one left.
  if ((delta > 0 && wheel_remainder_ < 0) || (delta < 0 && wheel_remainder_ > 0))
    wheel_remainder_ = 0;
  wheel_remainder_ += delta;
  // A notch is 120 units and smaller turns add up: three of 50 make 150, which is one notch with
  // 30 left over. The division truncates toward zero, so -150 likewise gives -1 and leaves -30.
  const int notches = wheel_remainder_ / 120;
  if (notches == 0)
    return;
  wheel_remainder_ -= notches * 120;
  // A negative setting scrolls by pages, and then several notches in one event still move a single
  // page.
  if (lines_per_notch < 0)
    scroll(true, notches > 0 ? kScrollPageUp : kScrollPageDown);
  else
    scroll(true, notches > 0 ? kScrollLineUp : kScrollLineDown, lines_per_notch * std::abs(notches));
}

// Call this after anything that changes the number of lines or the height of the client area.
void PickViewModel::update_vertical_range() {
  vertical_.max = line_count() * row_height_;
  vertical_.page = client_height_ - header_height_;
  // Also when collapsing left the position beyond the new end.
  const int position = clamp_position(vertical_.position, vertical_);
  // set_position tells the scroll bar itself; the other branch must do so because max or page may
  // have changed while the position did not.
  if (position != vertical_.position)
    set_position(true, position);
  else
    scroll_bar_changed(true);
}

void PickViewModel::update_horizontal_range() {
  horizontal_.max = columns_->total_width();
  horizontal_.page = client_width_;
  const int position = clamp_position(horizontal_.position, horizontal_);
  if (position != horizontal_.position)
    set_position(false, position);
  else
    scroll_bar_changed(false);
}

// The new size is stored first because both range updates read it. Both tables are fitted, so the
// one not shown already has the right widths when the view changes.
void PickViewModel::window_resized(int client_width, int client_height) {
  const bool wider_or_narrower = client_width != client_width_;
  const bool taller_or_shorter = client_height != client_height_;
  set_client_size(client_width, client_height);
  if (wider_or_narrower) {
    category_view_columns().fit(client_width);
    list_view_columns().fit(client_width);
    header_rebuilt();
    header_moved();
    update_horizontal_range();
  }
  if (taller_or_shorter)
    update_vertical_range();
}

void PickViewModel::header_item_changed(int column, int width) {
  if (column < 0 || column >= kPickColumns || width < 0)
    return;
  PickColumnTable &table = *columns_;
  const int old_total = table.total_width();
  // The dragged width is the column's own; the last column then fills what the view has left.
  if (column == kPickLastColumn)
    table.fill = 0;
  table.columns[column].width = width;
  table.columns[column].user_width = width;
  // Taken after the dragged width is stored, so that only a change made by fit leads to
  // last_column_refilled.
  const int shown_last = table.columns[kPickLastColumn].width;
  table.fit(client_width_);
  if (table.columns[kPickLastColumn].width != shown_last)
    last_column_refilled();
  horizontal_.max = table.total_width();
  horizontal_.page = client_width_;
  int position = horizontal_.position;
  // Scrolled right, a narrower table keeps its right end where it was.
  if (position > 0 && horizontal_.max < old_total)
    position -= old_total - horizontal_.max;
  // When the total shrinks from 800 to 770, position 50 has become 20 by now. If the table shrank
  // by more than the position, the value is negative and the clamp makes it 0.
  position = clamp_position(position, horizontal_);
  if (position != horizontal_.position)
    set_position(false, position);
  else
    scroll_bar_changed(false);
  invalidate();
}

void PickViewModel::move_current(int row) {
  const int count = line_count();
  // With no lines count - 1 is -1, and the outer max still gives row 0.
  current_row_ = std::max(0, std::min(row, count - 1));
  const int top = current_row_ * row_height_;
  int position = vertical_.position;
  // Scrolls by the least that shows the whole row. With rows of 20, a page of 100 and position 0,
  // row 7 spans 140 to 160, so the position becomes 60 and the row sits at the bottom; a row above
  // the view goes to the top.
  if (top < position)
    position = top;
  else if (top + row_height_ > position + vertical_.page)
    position = top + row_height_ - vertical_.page;
  position = clamp_position(position, vertical_);
  if (position != vertical_.position)
    set_position(true, position);
  invalidate();
}

bool PickViewModel::key(PickKey key) {
  const int count = line_count();
  if (count == 0 || nothing_listed())
    return false;
  // At least one row, so that the page keys still move in a view lower than a row.
  const int page_rows = std::max(1, vertical_.page / row_height_);
  switch (key) {
  case kKeyUp:
    move_current(current_row_ - 1);
    return true;
  case kKeyDown:
    move_current(current_row_ + 1);
    return true;
  case kKeyPageUp:
    move_current(current_row_ - page_rows);
    return true;
  case kKeyPageDown:
    move_current(current_row_ + page_rows);
    return true;
  case kKeyHome:
    move_current(0);
    return true;
  case kKeyEnd:
    move_current(count - 1);
    return true;
  case kKeyLeft:
  case kKeyRight: {
    PickLine *line = line_at(current_row_);
    if (line && line->is_category()) {
      PickCategoryLine *category = static_cast<PickCategoryLine *>(line);
      // Right expands a collapsed line and Left collapses an expanded one. In any other case,
      // package lines included, the key scrolls sideways.
      if (category->label_shown() && category->collapsed() == (key == kKeyRight)) {
        category->set_collapsed(key == kKeyLeft);
        // The range comes first because move_current clamps with it. The current row stays valid:
        // only rows below the label appeared or went away.
        update_vertical_range();
        move_current(current_row_);
        return true;
      }
    }
    scroll(false, key == kKeyLeft ? kScrollLineUp : kScrollLineDown);
    return true;
  }
  case kKeySpace: {
    PickLine *line = line_at(current_row_);
    if (!line)
      return false;
    // is_category tells the two line classes apart, which is what makes the casts valid.
    if (line->is_category())
      static_cast<PickCategoryLine *>(line)->cycle_action();
    else
      static_cast<PickPackageLine *>(line)->cycle_action();
    update_vertical_range();
    invalidate();
    return true;
  }
  }
  return false;
}
