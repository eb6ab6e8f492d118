// Everything the chooser list decides, apart from the window that shows it: which lines the view
// holds, the columns and their widths, what a click, a key, a scroll request, the wheel, a resize
// or a dragged header divider does. The window (PickView) feeds it the window's input and sizes,
// and carries out the effects it asks for through the virtual hooks at the end.
#pragma once

#include <string>

#include "gui/pick_canvas.h"
#include "gui/pick_columns.h"
#include "gui/pick_line.h"
#include "gui/pick_text.h"
#include "packages/version_handle.h"

class PackageEntry;

enum PickViewNumber {
  kViewNone = 0,
  kViewFull = 1,
  kViewPending = 2,
  kViewUpToDate = 3,
  kViewNotInstalled = 4,
  kViewCategory = 5,
};

// One scroll bar: positions 0 to max - page.
struct PickScrollBar {
  int max = 0;
  int page = 0;
  int position = 0;
};

enum PickScrollRequest {
  kScrollLineUp,
  kScrollLineDown,
  kScrollPageUp,
  kScrollPageDown,
  kScrollTrack,
  kScrollTop,
  kScrollBottom,
  kScrollOther,
};

enum PickKey {
  kKeyUp,
  kKeyDown,
  kKeyLeft,
  kKeyRight,
  kKeyPageUp,
  kKeyPageDown,
  kKeyHome,
  kKeyEnd,
  kKeySpace,
};

// The category the root line shows when the database has no "All".
extern const char *const kNoPackagesCategory;

class PickViewModel {
public:
  PickViewModel();
  virtual ~PickViewModel();
  PickViewModel(const PickViewModel &) = delete;
  PickViewModel &operator=(const PickViewModel &) = delete;

  // Sizes of the window: its font's row height and text height (tmHeight), the header's height and
  // the client area's size.
  void set_metrics(int row_height, int text_height);
  void set_header_height(int height) { header_height_ = height; }
  void set_client_size(int width, int height);
  // What category names and columns are measured with; not owned.
  void set_measure(TextMeasure *measure) { measure_ = measure; }
  TextMeasure *measure() const { return measure_; }
  int row_height() const { return row_height_; }
  int text_height() const { return text_height_; }
  int header_height() const { return header_height_; }
  int client_width() const { return client_width_; }
  int client_height() const { return client_height_; }

  // The current view's column table.
  const PickColumnTable &columns() const { return *columns_; }

  int view() const { return view_; }
  // "Full", "Pending", "Up To Date", "Not Installed", "Category"; "" for any other number.
  static const char *view_name(int view);
  const char *view_name() const { return view_name(view_); }
  // Rebuilds the lines for the view from the database, and starts at the top.
  void set_view(int view);
  // 1 to 5, then 1 again.
  void cycle_view();
  // Measures the columns of both tables, then rebuilds the current view.
  void refresh();
  // The same for view, which becomes the current one.
  void refresh(int view);
  // Measures the columns of both tables for what the database holds; the lines stay.
  void measure_all();
  void set_show_obsolete(bool show);
  bool show_obsolete() const { return show_obsolete_; }
  // How the run obtains packages (install_source.h), which decides what can be picked and what the
  // list says; the page sets it whenever it becomes current.
  void set_install_source(int install_source) { install_source_ = install_source; }
  int install_source() const { return install_source_; }
  // The trust level the default versions follow; applies its default selection to the database.
  void set_trust(int trust);
  int trust() const { return trust_; }
  // Takes effect at the next set_view; a search never needs the columns measured again.
  void set_search(const std::string &text) { search_ = SearchText(text); }
  const SearchText &search() const { return search_; }
  // The test version at trust test, else the current version, else the installed one.
  VersionHandle default_version(const PackageEntry &entry) const;

  PickCategoryLine &root() { return root_; }
  int line_count() const;
  // The line that shows row, or nullptr.
  PickLine *line_at(int row);
  // A list view without lines: the page shows "Nothing to ..." and takes no clicks.
  bool nothing_listed() const { return !root_.collapsed() && line_count() == 0; }

  // Paints what meets the canvas's paint box.
  void paint(PickCanvas &canvas);
  // A left click at client (x, y); true when it reached a line.
  bool click(int x, int y);
  // The client rectangle of row, or an empty one when no such row.
  PickRect row_rect(int row) const;
  void scroll(bool vertical, PickScrollRequest request, int amount = 1, int track_position = 0);
  // Wheel deltas are added up and acted on per notch (120), so a fine-grained wheel scrolls as
  // far as a notched one. lines_per_notch is the system's setting: 0 does nothing, -1 a page.
  void wheel(int delta, int lines_per_notch);
  // The window's client size after WM_SIZE (scroll bars change it too). The Package column
  // fills what the other columns leave of the width; the scroll ranges follow the client area.
  void window_resized(int client_width, int client_height);
  // The user dragged a header divider: the column keeps that width, also across measuring.
  void header_item_changed(int column, int width);
  // Arrows, Page Up/Down, Home, End move the current line (Left and Right collapse and expand a
  // category, or scroll sideways); Space changes the current line's action. True when handled.
  bool key(PickKey key);
  int current_row() const { return current_row_; }
  const PickScrollBar &scroll_bar(bool vertical) const { return vertical ? vertical_ : horizontal_; }

  // The lines ask for the busy cursor while a bulk action runs.
  virtual void busy(bool on) {}

protected:
  // Effects the window carries out. The header's items are to follow columns().
  virtual void header_rebuilt() {}
  // The scroll bar is to show scroll_bar(vertical).
  virtual void scroll_bar_changed(bool vertical) {}
  // The content below the header moved by the change of position (dx, dy).
  virtual void content_scrolled(int dx, int dy) {}
  // The header is to stand at x = -horizontal position, as wide as the columns.
  virtual void header_moved() {}
  // The header's last item is to take the last column's width, which filling the view changed.
  virtual void last_column_refilled() {}
  virtual void invalidate() {}

private:
  void select_table(int view);
  void build_category_view();
  void build_list_view();
  bool listed_in_view(PackageEntry &entry) const;
  void set_position(bool vertical, int position);
  void update_vertical_range();
  void update_horizontal_range();
  void move_current(int row);

  PickColumnTable *columns_;
  int row_height_ = 1;
  int text_height_ = 0;
  int header_height_ = 0;
  int client_width_ = 0;
  int client_height_ = 0;
  TextMeasure *measure_ = nullptr;
  int trust_ = 0;
  int install_source_ = 0;
  PickScrollBar horizontal_, vertical_;
  PickCategoryLine root_;
  int view_ = kViewNone;
  bool show_obsolete_ = false;
  SearchText search_;
  int wheel_remainder_ = 0;
  int current_row_ = 0;
};
