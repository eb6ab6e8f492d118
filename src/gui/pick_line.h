// The lines of the chooser list: a tree under one root. A package line shows one package across
// the columns and turns clicks on "New", "Bin?" and "Src?" into changes of its selection; a
// category line shows a category with its plus/minus mark and its bulk action, and holds the lines
// below it. Lines work out what they show from the package database when asked; they keep no copy
// of a package's state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/pick_canvas.h"

class PackageEntry;
class PickViewModel;

class PickLine {
public:
  explicit PickLine(const std::string &name) : name_(&name) {}
  virtual ~PickLine() = default;
  PickLine(const PickLine &) = delete;
  PickLine &operator=(const PickLine &) = delete;

  // A package line paints the cell of column row_or_column at (x, y); a category line paints its
  // rows from row row_or_column on, with x the content origin and y the top of row 0.
  virtual void paint(PickCanvas &canvas, int x, int y, int row_or_column, bool show_category) = 0;
  // A click at content x on row, this line's first row being label_row.
  virtual int click(int label_row, int row, int x) = 0;
  virtual int set_action(int action) = 0;
  virtual int line_count() const = 0;
  virtual bool is_category() const = 0;
  virtual void add_child(std::unique_ptr<PickLine> line) = 0;
  // The line that shows row (this line's first row being label_row); nullptr when none does.
  virtual PickLine *line_at(int label_row, int row) = 0;

  const std::string &name() const { return *name_; }

protected:
  const std::string *name_;
};

// The "Bin?" cell offers a choice: the desired version is not the installed one and can be had in
// a run of install_source.
bool binary_choice_open(const PackageEntry &entry, int install_source);

class PickPackageLine : public PickLine {
public:
  PickPackageLine(PickViewModel &view, PackageEntry &entry);

  void paint(PickCanvas &canvas, int x, int y, int column, bool show_category) override;
  int click(int label_row, int row, int x) override;
  int set_action(int action) override;
  int line_count() const override { return 1; }
  bool is_category() const override { return false; }
  void add_child(std::unique_ptr<PickLine>) override {}
  PickLine *line_at(int label_row, int row) override { return row == label_row ? this : nullptr; }

  // The action column's click: the next action in the package's cycle.
  void cycle_action();
  PackageEntry &entry() const { return entry_; }

private:
  PackageEntry &entry_;
  PickViewModel &view_;
};

class PickCategoryLine : public PickLine {
public:
  // The name is copied: the category may leave the database's index (when it becomes empty)
  // while the line is still shown.
  PickCategoryLine(PickViewModel &view, const std::string &category, int depth, bool collapsed, bool label_shown);

  void paint(PickCanvas &canvas, int x, int y, int row, bool show_category) override;
  // Returns the children's line count, positive when the click collapsed the line and negative
  // when it expanded it; else what the child that took the row returned, or 0.
  int click(int label_row, int row, int x) override;
  int set_action(int action) override;
  int line_count() const override;
  bool is_category() const override { return true; }
  void add_child(std::unique_ptr<PickLine> line) override;
  PickLine *line_at(int label_row, int row) override;

  // The action hot zone's click: the next bulk action, applied to every package below.
  int cycle_action();
  int action() const { return action_; }
  bool collapsed() const { return collapsed_; }
  void set_collapsed(bool collapsed) { collapsed_ = collapsed; }
  bool label_shown() const { return label_shown_; }
  void set_label_shown(bool shown) { label_shown_ = shown; }
  int depth() const { return depth_; }
  // Where the action hot zone starts, in content coordinates.
  int hot_zone_start();
  const std::vector<std::unique_ptr<PickLine>> &children() const { return children_; }
  void clear_children();
  // The root line shows the category "All", or a stand-in when the database has none.
  void rename(const std::string &category);
  // The line count of the children, as if the line were expanded.
  int children_line_count() const;

private:
  void paint_package_children(PickCanvas &canvas, int x, int y, int row, bool show_category);
  int name_width();

  PickViewModel &view_;
  std::string own_name_;
  int action_ = 0;
  bool collapsed_;
  bool label_shown_;
  int depth_;
  int name_width_ = 0;
  std::vector<std::unique_ptr<PickLine>> children_;
  // Children that are category lines; the others count one row each.
  int category_children_ = 0;
};
