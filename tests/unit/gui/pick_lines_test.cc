#include <gtest/gtest.h>

#include <functional>

#include "chooser_fixture.h"
#include "packages/package_version.h"

namespace {

class PickLines : public ChooserTest {
protected:
  // What one cell of entry's line draws in the Full view's table, its left edge at x 100 and top at
  // y 40.
  std::vector<Drawn> cell(PackageEntry &e, PickColumnKind kind, bool show_category = true) {
    view.refresh(kViewFull);
    PickPackageLine line(view, e);
    RecordingCanvas canvas;
    line.paint(canvas, 100, 40, view.columns().index(kind), show_category);
    return canvas.drawn;
  }
  int glyph_of(PackageEntry &e, PickColumnKind kind) {
    std::vector<Drawn> drawn = cell(e, kind);
    return drawn.size() == 1 ? drawn[0].glyph : -1;
  }

  TestView view;
};

TEST_F(PickLines, CellsShowTheSelection) {
  PackageEntry &e = offered("alpha", "2.0", {"Devel", "Libs"});
  install(e, "1.0");
  VersionHandle source = add_source(e.curr_version);
  e.curr_version->set_short_description("Alpha tool");
  e.apply_action(Default_action, e.curr_version, install_source); // picks 2.0

  const int glyph_top = 40 + TestView::kText - kGlyphSize;
  std::vector<Drawn> drawn = cell(e, kColumnCurrent);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, "1.0");
  EXPECT_EQ(drawn[0].x, 105);
  drawn = cell(e, kColumnNew);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, "2.0");
  EXPECT_EQ(drawn[0].x, 118);
  EXPECT_EQ(drawn[1].glyph, kGlyphCycle);
  EXPECT_EQ(drawn[1].x, 105);
  EXPECT_EQ(drawn[1].y, glyph_top);
  EXPECT_EQ(glyph_of(e, kColumnBin), kGlyphChecked);
  EXPECT_EQ(glyph_of(e, kColumnSrc), kGlyphUnchecked);
  EXPECT_EQ(cell(e, kColumnCategory)[0].text, "Devel, Libs");
  EXPECT_TRUE(cell(e, kColumnCategory, false).empty());
  drawn = cell(e, kColumnPackage);
  EXPECT_EQ(drawn[0].text, "alpha: Alpha tool");
  EXPECT_EQ(drawn[0].x, 105);

  // Right-aligned, 5 pixels short of the column's edge; the source counts once it is picked.
  const PickColumn &size = view.columns().columns[view.columns().index(kColumnSize)];
  drawn = cell(e, kColumnSize);
  EXPECT_EQ(drawn[0].text, "1k");
  EXPECT_EQ(drawn[0].x, 100 + size.width - 5 - 12);
  e.curr_version->package_files[0].size = 1536000;
  source->package_files[0].size = int64_t(1) << 33;
  EXPECT_EQ(cell(e, kColumnSize)[0].text, "1,500k");
  PackageEntry::set_picked(source, true, nullptr);
  EXPECT_EQ(glyph_of(e, kColumnSrc), kGlyphChecked);
  EXPECT_EQ(cell(e, kColumnSize)[0].text, "8,390,108k");
}

TEST_F(PickLines, BinAndSrcOfferOnlyWhatCanBeHad) {
  struct Case {
    const char *name;
    std::function<void(PackageEntry &)> make;
    int bin, src;
  } cases[] = {
      {"kept installed version", [](PackageEntry &e) { install(e, "2.0"); e.desired_version = e.installed_version; },
       kGlyphNotApplicable, kGlyphNotApplicable},
      {"nothing desired", [](PackageEntry &e) { e.desired_version = VersionHandle(); }, kGlyphNotApplicable,
       kGlyphNotApplicable},
      {"desired but not obtainable",
       [](PackageEntry &e) {
         e.desired_version = e.curr_version;
         e.curr_version->package_files[0].sites.clear();
       },
       kGlyphNotApplicable, kGlyphNotApplicable},
      {"desired, not picked", [](PackageEntry &e) { e.desired_version = e.curr_version; }, kGlyphUnchecked,
       kGlyphNotApplicable},
      {"source that cannot be had",
       [](PackageEntry &e) {
         e.desired_version = e.curr_version;
         add_source(e.curr_version, false);
       },
       kGlyphUnchecked, kGlyphNotApplicable},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clear_database();
    PackageEntry &e = offered("beta", "2.0", {"Utils"});
    c.make(e);
    EXPECT_EQ(glyph_of(e, kColumnBin), c.bin);
    EXPECT_EQ(glyph_of(e, kColumnSrc), c.src);
  }
}

TEST_F(PickLines, SizeFallsBackToInstalledThenDefaultVersion) {
  PackageEntry &e = offered("gamma", "2.0", {"Utils"});
  e.curr_version->package_files[0].size = 2048;
  // Neither desired nor installed: the default version's size.
  EXPECT_EQ(cell(e, kColumnSize)[0].text, "2k");
  install(e, "1.0"); // from the installed database: no package file
  EXPECT_EQ(cell(e, kColumnSize)[0].text, "?");
  // Only "All": no categories to show, and no description.
  PackageEntry &plain = entry("plain");
  plain.add_category("All");
  EXPECT_TRUE(cell(plain, kColumnCategory).empty() || cell(plain, kColumnCategory)[0].text.empty());
  EXPECT_EQ(cell(plain, kColumnPackage)[0].text, "plain");
}

TEST_F(PickLines, EachColumnHasItsClickZone) {
  PackageEntry &e = offered("delta", "2.0", {"Utils"});
  install(e, "1.0");
  VersionHandle source = add_source(e.curr_version);
  for (int view_number : {kViewCategory, kViewFull}) {
    view.refresh(view_number);
    const PickColumnTable &table = view.columns();
    for (int c = 0; c < kPickColumns; ++c) {
      const int start = table.columns[c].x - 5;
      const int end = c == kPickLastColumn ? table.total_width() : table.columns[c + 1].x - 5;
      for (int x : {start, (start + end) / 2, end - 1}) {
        SCOPED_TRACE(std::string(table.columns[c].title) + " at " + std::to_string(x));
        e.desired_version = e.curr_version;
        e.curr_version->picked = true;
        source->picked = false;
        PickPackageLine line(view, e);
        EXPECT_EQ(line.click(0, 0, x), 0);
        const PickColumnKind kind = table.columns[c].kind;
        EXPECT_EQ(e.curr_version->picked, kind != kColumnBin) << "Bin?";
        EXPECT_EQ(source->picked, kind == kColumnSrc) << "Src?";
        EXPECT_EQ(e.desired_version == e.curr_version, kind != kColumnNew) << "New";
      }
    }
  }
}

TEST_F(PickLines, InstalledVersionCannotBeUnpickedButStillCycles) {
  PackageEntry &e = offered("epsilon", "2.0", {"Utils"});
  install(e, "2.0"); // the catalogue's version: obtainable
  e.desired_version = e.installed_version;
  view.refresh(kViewFull);
  PickPackageLine line(view, e);
  const PickColumnTable &table = view.columns();
  line.click(0, 0, table.columns[table.index(kColumnBin)].x + 2);
  EXPECT_EQ(caption("epsilon"), "Keep");
  EXPECT_FALSE(e.installed_version->picked);
  line.click(0, 0, table.columns[table.index(kColumnNew)].x + 2);
  EXPECT_NE(caption("epsilon"), "Keep");
}

class CategoryLines : public ChooserTest {
protected:
  CategoryLines() {
    offered("one", "1.0", {"Utils"});
    offered("two", "1.0", {"Utils", "Devel"});
    PackageEntry &three = offered("three", "1.0", {"Devel"});
    install(three, "0.9");
    three.desired_version = three.installed_version;
    view.refresh(kViewCategory);
  }
  PickCategoryLine &category(int index) {
    return static_cast<PickCategoryLine &>(*view.root().children()[index]);
  }

  TestView view;
};

TEST_F(CategoryLines, NameTogglesAndHotZoneCyclesTheAction) {
  ASSERT_EQ(view.rows(), (std::vector<std::string>{"[All]", "+[Devel]", "+[Utils]"}));
  PickCategoryLine &devel = category(0);
  const int zone = devel.hot_zone_start();
  // Category column at 0; depth 1: 12 + 5, the mark 15, the name 5 letters of 6 pixels, then 4.
  EXPECT_EQ(zone, 12 + 5 + 15 + 30 + 4);
  // Left of the zone the line toggles, returning its children's rows: negative once expanded.
  EXPECT_EQ(devel.click(1, 1, zone - 1), -2);
  EXPECT_FALSE(devel.collapsed());
  EXPECT_EQ(view.rows(), (std::vector<std::string>{"[All]", "[Devel]", "two", "three", "+[Utils]"}));
  EXPECT_EQ(devel.click(1, 1, 20), 2);
  EXPECT_TRUE(devel.collapsed());
  devel.set_collapsed(false);

  const char *expected[][2] = {{"Install", "1.0"}, {"Reinstall", "Reinstall"}, {"Uninstall", "Uninstall"},
                               {"Default", "1.0"}};
  for (const auto &step : expected) {
    view.busy_calls.clear();
    devel.click(1, 1, zone);
    EXPECT_STREQ(entry_action_caption(devel.action()), step[0]);
    EXPECT_EQ(caption("three"), step[1]) << step[0];
    EXPECT_EQ(view.busy_calls, (std::vector<bool>{true, false}));
  }
  EXPECT_FALSE(devel.collapsed()) << "the action does not toggle";
  EXPECT_EQ(caption("one"), "Skip") << "other categories stay";
}

TEST_F(CategoryLines, RootActionReachesEveryPackage) {
  PickCategoryLine &root = view.root();
  root.click(0, 0, root.hot_zone_start() + 3);
  EXPECT_STREQ(entry_action_caption(root.action()), "Install");
  for (int i = 0; i < 2; ++i)
    EXPECT_STREQ(entry_action_caption(category(i).action()), "Install");
  for (const char *name : {"one", "two", "three"})
    EXPECT_EQ(caption(name), "1.0") << name;
}

TEST_F(CategoryLines, LabelsAndOnlyVisibleChildrenArePainted) {
  category(0).set_collapsed(false); // Devel: two, three
  RecordingCanvas all;
  view.root().paint(all, 0, 0, 0, false);
  const int h = TestView::kRow;
  // The root's label: minus, name, arrows and action caption.
  ASSERT_GE(all.drawn.size(), 4u);
  EXPECT_EQ(all.drawn[0].glyph, kGlyphMinus);
  EXPECT_EQ(all.drawn[0].x, 5);
  EXPECT_EQ(all.drawn[0].y, TestView::kText / 2 - 5);
  EXPECT_EQ(all.drawn[1].text, "All");
  EXPECT_EQ(all.drawn[1].x, 20);
  EXPECT_EQ(all.drawn[2].glyph, kGlyphCycle);
  EXPECT_EQ(all.drawn[2].x, view.root().hot_zone_start());
  EXPECT_EQ(all.drawn[3].text, "Default");
  EXPECT_EQ(all.drawn[3].x, all.drawn[2].x + 15);
  EXPECT_EQ(all.clips, 0) << "every clip is restored";
  std::vector<std::string> texts = all.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "three"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "one"), texts.end()) << "Utils is collapsed";

  // A box over row 3 alone ("three") paints that package and nothing of the rows around it.
  RecordingCanvas one_row(PickRect{0, 3 * h, 2000, 4 * h});
  view.root().paint(one_row, 0, 0, 0, false);
  texts = one_row.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "three"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "two"), texts.end());
  for (const Drawn &d : one_row.drawn)
    EXPECT_TRUE(d.y >= 3 * h - kGlyphSize && d.y < 4 * h) << d.text << " at " << d.y;
}

} // namespace
