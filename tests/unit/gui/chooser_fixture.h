// The chooser's portable parts on a small database of their own: packages made to order, a canvas
// that records what is drawn, text measured at 6 pixels a byte, and a view that records what it
// asks its window to do.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "gui/pick_view_model.h"
#include "package_db_fixture.h"

struct Drawn {
  int x, y;
  std::string text; // empty for a glyph
  int glyph;        // 0 for a text
};

class RecordingCanvas : public PickCanvas {
public:
  explicit RecordingCanvas(PickRect box = {0, 0, 10000, 100000}) : box_(box) {}
  void draw_text(int x, int y, std::string_view text) override { drawn.push_back({x, y, std::string(text), 0}); }
  void draw_glyph(int x, int y, PickGlyph glyph) override { drawn.push_back({x, y, "", glyph}); }
  int text_width(std::string_view text) override { return 6 * static_cast<int>(text.size()); }
  PickRect paint_box() const override { return box_; }
  bool is_visible(const PickRect &cell) const override { return cell.intersects(box_); }
  void clip_to(const PickRect &) override { ++clips; }
  void restore_clip() override { --clips; }

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const Drawn &d : drawn)
      if (!d.glyph)
        out.push_back(d.text);
    return out;
  }

  std::vector<Drawn> drawn;
  int clips = 0;

private:
  PickRect box_;
};

class SixPixelMeasure : public TextMeasure {
public:
  int text_width(std::string_view text) override {
    ++measured;
    return 6 * static_cast<int>(text.size());
  }
  int max_char_width() const override { return bound; }
  int bound = 0;
  int measured = 0;
};

class TestView : public PickViewModel {
public:
  TestView() {
    set_measure(&measure);
    set_metrics(kRow, kText);
    set_header_height(kHeader);
    window_resized(600, 400);
  }
  static constexpr int kRow = 18, kText = 13, kHeader = 20;

  void busy(bool on) override { busy_calls.push_back(on); }
  void header_rebuilt() override { ++header_rebuilds; }
  void content_scrolled(int dx, int dy) override { scrolled.push_back({dx, dy}); }
  void header_moved() override { ++header_moves; }
  void last_column_refilled() override { ++last_refills; }
  void invalidate() override { ++invalidations; }

  // The names of the lines in row order, a category line as "[name]" ("+[name]" when collapsed).
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int row = 0; row < line_count(); ++row) {
      PickLine *line = line_at(row);
      if (!line)
        out.push_back("?");
      else if (line->is_category())
        out.push_back((static_cast<PickCategoryLine *>(line)->collapsed() ? "+[" : "[") + line->name() + "]");
      else
        out.push_back(line->name());
    }
    return out;
  }
  // The client y of a row's middle.
  int row_y(int row) const { return kHeader + row * kRow + kRow / 2 - scroll_bar(true).position; }

  SixPixelMeasure measure;
  std::vector<bool> busy_calls;
  std::vector<std::pair<int, int>> scrolled;
  int header_rebuilds = 0, header_moves = 0, invalidations = 0, last_refills = 0;
};

class ChooserTest : public PackageDbTest {
protected:
  ChooserTest() {
    // The tables live for the process: every test measures from scratch.
    for (PickColumnTable *table : {&category_view_columns(), &list_view_columns()}) {
      table->fill = 0;
      for (PickColumn &column : table->columns)
        column.user_width = -1, column.width = column.x = 0;
    }
  }

  // Offered by the catalogue in curr (and optionally test); accessible unless said otherwise.
  PackageEntry &offered(const std::string &name, const std::string &curr, std::initializer_list<const char *> categories,
                        bool accessible = true) {
    PackageEntry &e = entry(name);
    e.curr_version = version(name, curr, accessible);
    e.add_version(e.curr_version);
    for (const char *category : categories)
      e.add_category(category);
    e.add_category("All");
    return e;
  }
  // Installed at version text, which the catalogue may also offer.
  static void install(PackageEntry &e, const std::string &text) {
    VersionHandle existing;
    for (const VersionHandle &v : e.version_set)
      if (v->canonical_version() == text)
        existing = v;
    if (!existing) {
      existing = installed(e.name, text);
      e.add_version(existing);
    }
    e.set_installed_version(existing);
  }
  std::string caption(const std::string &name) const { return db().packages.at(name)->action_caption(install_source); }
};
