#include <gtest/gtest.h>

#include "chooser_fixture.h"
#include "packages/install_source.h"
#include "packages/package_version.h"

namespace {

typedef std::vector<std::string> Rows;

// One package of every kind the views tell apart.
class PickViews : public ChooserTest {
protected:
  PickViews() {
    PackageEntry &kept = offered("kept", "1.0", {"Base"});
    install(kept, "1.0");
    kept.desired_version = kept.installed_version;
    PackageEntry &upgrade = offered("upgrade", "2.0", {"Utils"});
    install(upgrade, "1.0");
    upgrade.apply_action(Default_action, upgrade.curr_version, install_source);
    PackageEntry &removed = offered("removed", "1.0", {"Utils"});
    install(removed, "1.0");
    PackageEntry &fresh = offered("fresh", "1.0", {".Hidden"});
    fresh.apply_action(Install_action, fresh.curr_version, install_source);
    PackageEntry &source_only = offered("source-only", "1.0", {"Devel"});
    install(source_only, "1.0");
    source_only.desired_version = source_only.installed_version;
    PackageEntry::set_picked(add_source(source_only.curr_version), true, nullptr);
    offered("absent", "1.0", {"Devel"});
    // Obsolete, by its categories; the second is also in Devel.
    PackageEntry &old = offered("old", "1.0", {"_obsolete"});
    install(old, "1.0");
    old.desired_version = old.installed_version;
    offered("gone", "1.0", {"ZZZRemovedPackages", "Devel"});
    db().category_index["Empty"];
  }

  Rows rows_of(int view_number, const std::string &search = "") {
    view.set_search(search);
    view.set_view(view_number);
    return view.rows();
  }

  TestView view;
};

TEST_F(PickViews, EachViewListsItsPackages) {
  const struct {
    int view;
    const char *name;
    Rows rows;
  } cases[] = {
      {kViewFull, "Full", {"absent", "fresh", "kept", "removed", "source-only", "upgrade"}},
      {kViewPending, "Pending", {"fresh", "removed", "source-only", "upgrade"}},
      {kViewUpToDate, "Up To Date", {"kept"}},
      {kViewNotInstalled, "Not Installed", {"absent"}},
      // "." categories start expanded, the others collapsed; an empty one keeps its line.
      {kViewCategory, "Category", {"[All]", "[.Hidden]", "fresh", "+[Base]", "+[Devel]", "+[Empty]", "+[Utils]"}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(rows_of(c.view), c.rows) << c.name;
    EXPECT_STREQ(view.view_name(), c.name);
  }
  EXPECT_STREQ(PickViewModel::view_name(0), "");
  // Devel still lists the package that is also in an obsolete category.
  view.set_view(kViewCategory);
  static_cast<PickCategoryLine *>(view.line_at(4))->set_collapsed(false);
  EXPECT_EQ(view.rows(), (Rows{"[All]", "[.Hidden]", "fresh", "+[Base]", "[Devel]", "source-only", "absent", "gone",
                               "+[Empty]", "+[Utils]"}));
}

TEST_F(PickViews, CycleGoesRoundTheFiveViews) {
  view.set_view(kViewCategory);
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    view.cycle_view();
    seen.push_back(view.view());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 1}));
  EXPECT_EQ(&view.columns(), &list_view_columns());
}

TEST_F(PickViews, ObsoletePackagesShowWhenAsked) {
  view.set_show_obsolete(true);
  EXPECT_EQ(rows_of(kViewFull), (Rows{"absent", "fresh", "gone", "kept", "old", "removed", "source-only", "upgrade"}));
  EXPECT_EQ(rows_of(kViewCategory), (Rows{"[All]", "[.Hidden]", "fresh", "+[Base]", "+[Devel]",
                                          "+[Empty]", "+[Utils]", "+[ZZZRemovedPackages]", "+[_obsolete]"}));
}

TEST_F(PickViews, SearchFiltersEveryView) {
  EXPECT_EQ(rows_of(kViewFull, "RE"), (Rows{"fresh", "removed"}));
  EXPECT_EQ(rows_of(kViewPending, "up"), (Rows{"upgrade"}));
  // Categories without a match go, and the matches stand under their categories.
  EXPECT_EQ(rows_of(kViewCategory, "e"), (Rows{"[All]", "[.Hidden]", "fresh", "+[Base]", "+[Devel]", "+[Utils]"}));
  EXPECT_EQ(rows_of(kViewCategory, "up"), (Rows{"[All]", "+[Utils]"}));
  // Nothing matches: the category view keeps its root, a list view has no line at all.
  EXPECT_EQ(rows_of(kViewCategory, "nothing"), (Rows{"[All]"}));
  EXPECT_FALSE(view.nothing_listed());
  EXPECT_EQ(rows_of(kViewFull, "nothing"), Rows{});
  EXPECT_TRUE(view.nothing_listed());
  EXPECT_EQ(rows_of(kViewFull, ""), rows_of(kViewFull));
}

TEST_F(PickViews, AnEmptyListSaysSoAndTakesNoClicks) {
  for (int source : {internet_install, download_only}) {
    view.set_install_source(source);
    rows_of(kViewFull, "nothing");
    RecordingCanvas canvas;
    view.paint(canvas);
    ASSERT_EQ(canvas.drawn.size(), 1u);
    EXPECT_EQ(canvas.drawn[0].text, source == download_only ? "Nothing to Download" : "Nothing to Install/Update");
    EXPECT_EQ(canvas.drawn[0].x, 10);
    EXPECT_EQ(canvas.drawn[0].y, TestView::kHeader);
    EXPECT_FALSE(view.click(300, 40));
    EXPECT_FALSE(view.key(kKeySpace));
  }
}

TEST_F(PickViews, ClicksOnTheHeaderOrBelowTheLinesDoNothing) {
  view.refresh(kViewFull);
  const PickColumnTable &table = view.columns();
  const int new_column = table.columns[table.index(kColumnNew)].x + 30;
  EXPECT_FALSE(view.click(new_column, TestView::kHeader - 1));
  EXPECT_FALSE(view.click(new_column, view.row_y(6)));
  EXPECT_EQ(caption("absent"), "Skip");
  EXPECT_TRUE(view.click(new_column, view.row_y(0)));
  EXPECT_EQ(caption("absent"), "1.0");
  EXPECT_EQ(view.current_row(), 0);
  // A click on a category's name expands it, and the range grows with it.
  view.set_view(kViewCategory);
  const int before = view.scroll_bar(true).max;
  EXPECT_TRUE(view.click(30, view.row_y(4)));
  EXPECT_EQ(view.scroll_bar(true).max, before + 3 * TestView::kRow);
}

TEST_F(PickViews, ColumnsAreMeasuredOverEveryShownPackage) {
  db().packages.at("upgrade")->curr_version->set_short_description("Newer");
  view.refresh(kViewFull);
  const PickColumnTable &table = view.columns();
  auto width = [&](PickColumnKind kind) { return table.columns[table.index(kind)].width; };
  // The header needs 12 pixels beside a title's text.
  EXPECT_EQ(width(kColumnCurrent), 12 + 6 * 7);      // the title, wider than "1.0"
  EXPECT_EQ(width(kColumnNew), 21 + 6 * 9);          // "Uninstall", "Reinstall"
  EXPECT_EQ(width(kColumnBin), 12 + 6 * 4);          // the title, wider than "0"
  EXPECT_EQ(width(kColumnCategory), 12 + 6 * 10);    // the title, wider than ".Hidden" (obsolete ones are hidden)
  EXPECT_EQ(width(kColumnSize), 12 + 6 * 4);         // the title, wider than "100"
  EXPECT_EQ(width(kColumnPackage) - table.fill, 10 + 6 * 14); // "upgrade: Newer"
  for (int c = 1; c < kPickColumns; ++c)
    EXPECT_EQ(table.columns[c].x, table.columns[c - 1].x + table.columns[c - 1].width);

  // Skipping texts that cannot be wider changes no width, and measures far fewer.
  const PickColumnTable exact = table;
  const int all_measured = view.measure.measured;
  view.measure.measured = 0;
  view.measure.bound = 6;
  view.refresh(kViewFull);
  for (int c = 0; c < kPickColumns; ++c)
    EXPECT_EQ(table.columns[c].width, exact.columns[c].width) << c;
  EXPECT_LT(view.measure.measured, all_measured / 2);
}

TEST_F(PickViews, ScrollingStaysInRange) {
  for (int i = 0; i < 200; ++i)
    offered("pkg" + std::to_string(1000 + i), "1.0", {"Many"});
  view.set_view(kViewFull); // 206 rows, page 380 pixels
  const PickScrollBar &bar = view.scroll_bar(true);
  EXPECT_EQ(bar.max, 206 * TestView::kRow);
  EXPECT_EQ(bar.page, 400 - TestView::kHeader);
  const struct {
    PickScrollRequest request;
    int amount, track, position;
  } steps[] = {
      {kScrollLineUp, 1, 0, 0},         {kScrollLineDown, 1, 0, 18},     {kScrollLineDown, 3, 0, 72},
      {kScrollPageDown, 1, 0, 72 + 342}, {kScrollPageUp, 1, 0, 72},      {kScrollBottom, 1, 0, 206 * 18 - 380},
      {kScrollLineDown, 1, 0, 206 * 18 - 380}, {kScrollTrack, 1, 100, 100}, {kScrollOther, 1, 0, 100},
      {kScrollTop, 1, 0, 0},            {kScrollTrack, 1, -50, 0},
  };
  for (const auto &step : steps) {
    view.scroll(true, step.request, step.amount, step.track);
    EXPECT_EQ(bar.position, step.position) << step.request;
  }
  // A list shorter than the view does not move.
  view.set_search("pkg1000");
  view.set_view(kViewFull);
  view.scroll(true, kScrollLineDown);
  view.scroll(true, kScrollBottom);
  EXPECT_EQ(bar.position, 0);
}

TEST_F(PickViews, ThumbTrackingReachesTheEndOfATallList) {
  // Taller than the 65,535 pixels a scroll message's own position can carry.
  for (int i = 0; i < 15000; ++i)
    entry("p" + std::to_string(100000 + i));
  view.set_view(kViewFull);
  const PickScrollBar &bar = view.scroll_bar(true);
  ASSERT_GT(bar.max, 65535 * 4);
  view.scroll(true, kScrollTrack, 1, bar.max - bar.page);
  EXPECT_EQ(bar.position, bar.max - bar.page);
  EXPECT_EQ(view.line_at((bar.position + bar.page - 1) / TestView::kRow)->name(), "upgrade");
  ASSERT_FALSE(view.scrolled.empty());
  EXPECT_EQ(view.scrolled.back(), std::make_pair(0, bar.max - bar.page));
}

TEST_F(PickViews, WheelDeltasAddUpPerNotch) {
  for (int i = 0; i < 200; ++i)
    offered("pkg" + std::to_string(1000 + i), "1.0", {"Many"});
  view.set_view(kViewFull);
  const PickScrollBar &bar = view.scroll_bar(true);
  const struct {
    int delta, lines, position;
  } steps[] = {
      {-120, 3, 3 * 18},  // one notch down: three lines
      {-30, 3, 3 * 18},   {-30, 3, 3 * 18}, {-30, 3, 3 * 18},
      {-30, 3, 6 * 18},   // four fine steps make a notch
      {-240, 1, 8 * 18},  // two notches of one line
      {-60, 3, 8 * 18},   {60, 3, 8 * 18},  // a turn back starts afresh
      {60, 3, 5 * 18},
      {-100, 0, 5 * 18},  // wheel scrolling switched off
      {-120, -1, 5 * 18 + 342}, {40, -1, 5 * 18 + 342}, // a page per notch; a part of one does nothing
      {80, -1, 5 * 18},
  };
  for (const auto &step : steps) {
    view.wheel(step.delta, step.lines);
    EXPECT_EQ(bar.position, step.position) << step.delta << " " << step.lines;
  }
}

TEST_F(PickViews, NoColumnIsNarrowerThanItsTitle) {
  // Nothing installed: "Current" has no text to measure.
  for (auto &named : db().packages)
    named.second->installed_version = VersionHandle();
  view.refresh(kViewFull);
  for (const PickColumnTable *table : {&category_view_columns(), &list_view_columns()})
    for (const PickColumn &column : table->columns)
      EXPECT_GE(column.width, 12 + 6 * static_cast<int>(std::string(column.title).size())) << column.title;
  EXPECT_EQ(list_view_columns().columns[list_view_columns().index(kColumnCurrent)].width, 12 + 6 * 7);
}

TEST_F(PickViews, TheScrollRangeIsTheWidthOfTheContent) {
  // Narrower than the view: the last column fills it, and there is nothing to scroll.
  view.refresh(kViewFull);
  const PickScrollBar &bar = view.scroll_bar(false);
  const PickColumnTable &table = view.columns();
  EXPECT_EQ(table.total_width(), 600);
  EXPECT_EQ(bar.max, bar.page);

  // Wider than the view: the range is the columns' own width at every size.
  offered("wide", "1.0", {"Utils"}).curr_version->set_short_description(std::string(200, 'w'));
  view.refresh(kViewFull);
  const int content = table.columns[kPickLastColumn].x + 10 + 6 * (4 + 2 + 200);
  EXPECT_EQ(bar.max, content);
  const struct {
    int client_width, max, fill;
  } sizes[] = {{1900, 1900, 1900 - content}, {800, content, 0}, {content + 1, content + 1, 1}, {600, content, 0}};
  for (const auto &size : sizes) {
    view.window_resized(size.client_width, 400);
    EXPECT_EQ(bar.max, size.max) << size.client_width;
    EXPECT_EQ(bar.page, size.client_width);
    EXPECT_EQ(table.fill, size.fill) << size.client_width;
    EXPECT_EQ(category_view_columns().total_width(), std::max(size.client_width, category_view_columns().total_width() -
                                                                                   category_view_columns().fill));
  }
  // Scrolled to the right end, the last text ends at the view's right edge.
  view.scroll(false, kScrollBottom);
  EXPECT_EQ(bar.position + bar.page, content);
}

TEST_F(PickViews, ResizingAndDraggedColumnsSurviveMeasuring) {
  view.refresh(kViewFull);
  const int package = list_view_columns().columns[kPickLastColumn].width;
  const int category_package = category_view_columns().columns[kPickLastColumn].width;
  view.window_resized(700, 450);
  EXPECT_EQ(list_view_columns().columns[kPickLastColumn].width, package + 100);
  EXPECT_EQ(category_view_columns().columns[kPickLastColumn].width, category_package + 100);
  EXPECT_EQ(view.scroll_bar(true).page, 450 - TestView::kHeader);
  EXPECT_EQ(view.scroll_bar(false).page, 700);

  // The user drags "Current" and the last column; measuring again keeps both.
  const int current = view.columns().columns[0].width;
  view.header_item_changed(0, current + 40);
  view.header_item_changed(kPickLastColumn, 500);
  const PickColumnTable &table = view.columns();
  EXPECT_EQ(table.columns[1].x, current + 40);
  view.refresh();
  EXPECT_EQ(table.columns[0].width, current + 40);
  EXPECT_EQ(table.columns[kPickLastColumn].width, 500);
  EXPECT_EQ(view.scroll_bar(false).max, table.total_width());
  // A wider view gives a table wider than it no more width.
  view.window_resized(720, 450);
  EXPECT_EQ(table.columns[kPickLastColumn].width, 500);
  // Dragged narrower than the view leaves, the last column fills the view again.
  const int refills = view.last_refills;
  view.header_item_changed(kPickLastColumn, 50);
  EXPECT_EQ(table.total_width(), 720);
  EXPECT_EQ(view.last_refills, refills + 1);
  view.refresh();
  EXPECT_EQ(table.total_width(), 720);
}

TEST_F(PickViews, NarrowerColumnsWhileScrolledRightKeepTheRightEnd) {
  view.refresh(kViewFull);
  view.header_item_changed(kPickLastColumn, 2000);
  const PickScrollBar &bar = view.scroll_bar(false);
  view.scroll(false, kScrollBottom);
  const int right = bar.position;
  ASSERT_EQ(right, view.columns().total_width() - 600);
  view.header_item_changed(kPickLastColumn, 1900);
  EXPECT_EQ(bar.position, right - 100);
  EXPECT_EQ(view.scrolled.back(), std::make_pair(-100, 0));
  view.header_item_changed(kPickLastColumn, 10);
  EXPECT_EQ(bar.position, 0);
}

TEST_F(PickViews, KeysMoveTheCurrentLineAndChangeItsAction) {
  for (int i = 0; i < 60; ++i)
    offered("pkg" + std::to_string(1000 + i), "1.0", {"Many"});
  view.set_view(kViewFull); // absent, fresh, kept, pkg1000...pkg1059, removed, source-only, upgrade
  const int rows_per_page = 380 / TestView::kRow;
  const struct {
    PickKey key;
    int row;
  } moves[] = {{kKeyUp, 0},           {kKeyDown, 1},   {kKeyDown, 2},  {kKeyPageDown, 2 + rows_per_page},
               {kKeyEnd, 65},         {kKeyDown, 65},  {kKeyPageUp, 65 - rows_per_page}, {kKeyHome, 0}};
  for (const auto &move : moves) {
    EXPECT_TRUE(view.key(move.key));
    EXPECT_EQ(view.current_row(), move.row) << move.key;
    // The current line is always in sight.
    const PickScrollBar &bar = view.scroll_bar(true);
    EXPECT_GE(move.row * TestView::kRow, bar.position);
    EXPECT_LE((move.row + 1) * TestView::kRow, bar.position + bar.page);
  }
  EXPECT_TRUE(view.key(kKeySpace)); // "absent": Skip to its version, as a click on New
  EXPECT_EQ(caption("absent"), "1.0");

  // On a category line Right expands, Left collapses, Space takes the next bulk action.
  view.set_view(kViewCategory);
  view.key(kKeyDown);
  view.key(kKeyDown);
  view.key(kKeyDown); // Base
  ASSERT_EQ(view.line_at(view.current_row())->name(), "Base");
  view.key(kKeyRight);
  EXPECT_EQ(view.rows()[4], "kept");
  view.key(kKeyLeft);
  EXPECT_EQ(view.rows()[3], "+[Base]");
  view.key(kKeySpace);
  EXPECT_EQ(static_cast<PickCategoryLine *>(view.line_at(3))->action(), Install_action);
  EXPECT_EQ(caption("kept"), "Keep") << "Install of the installed version";
  EXPECT_EQ(view.busy_calls, (std::vector<bool>{true, false}));
  // On a package line, and on a category that cannot go further, Left and Right scroll sideways.
  view.header_item_changed(kPickLastColumn, 2000);
  view.key(kKeyUp); // fresh
  view.key(kKeyRight);
  EXPECT_EQ(view.scroll_bar(false).position, TestView::kRow);
  view.key(kKeyDown); // Base, collapsed
  view.key(kKeyLeft);
  EXPECT_EQ(view.scroll_bar(false).position, 0);
}

} // namespace
