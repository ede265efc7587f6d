// Table view: visible rows only, reuse, registered layouts, selection by taps, header and footer
// geometry, reloading and scrolling to rows.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "TestSupport.h"
#include "platform/ui/CellLayouts.h"
#include "platform/ui/TableView.h"

namespace {

using ui::IndexPath;
using ui::Rect;
using ui::TableView;
using ui::TableViewCell;

const std::string kIdentifier = "PetNearbyPictureCell";

// A cell of three tagged thumbnails, as the layouts build them.
class ThumbnailCell : public TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  // These count the cell's awakeFromNib calls and prepareForReuse calls.
  void awakeFromNib() override { ++awakenings; }
  void prepareForReuse() override {
    // The base reset runs before the count goes up.
    TableViewCell::prepareForReuse();
    ++reuses;
  }
  int awakenings = 0;
  int reuses = 0;
};

// Registered below as the ListViewCell layout. It builds a 320x170 cell holding three 97-wide
// image views tagged 101–103, placed at x 10, 113 and 216 (10 + i × 103).
std::shared_ptr<TableViewCell> makeThumbnailCell(const std::string& identifier) {
  auto cell = std::make_shared<ThumbnailCell>(Rect{0, 0, 320, 170}, identifier);
  for (int i = 0; i < 3; ++i) {
    auto thumb = std::make_shared<ui::ImageView>(Rect{10.0 + i * 103, 5, 97, 160});
    thumb->setTag(101 + i);
    cell->contentView().addSubview(thumb);
  }
  return cell;
}

// Serves as both data source and delegate. Its row count and per-row heights can change between
// reloads. It logs asked, selected and deselected paths and the set of distinct cell objects it
// handed out.
struct Source : ui::TableViewDataSource, ui::TableViewDelegate {
  std::size_t rows = 100;
  std::map<std::size_t, double> heights;  // rows of their own height
  std::vector<IndexPath> asked, selected, deselected;
  std::set<const TableViewCell*> cells;
  std::shared_ptr<ui::View> sectionHeader;

  std::size_t tableViewNumberOfRowsInSection(TableView&, std::size_t) override { return rows; }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    asked.push_back(path);
    auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier, path);
    cells.insert(cell.get());
    return cell;
  }
  std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) override {
    auto it = heights.find(path.row);
    if (it == heights.end()) return std::nullopt;
    return it->second;
  }
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(TableView&, std::size_t) override { return sectionHeader; }
  void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& path) override { selected.push_back(path); }
  void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& path) override { deselected.push_back(path); }
};

// A 320x200 table with rows of 50 shows exactly four rows before it scrolls.
class TableViewTest : public controls_test::WindowTest {
 protected:
  TableViewTest() {
    ui::CellLayouts::registerLayout("ListViewCell", makeThumbnailCell);
    table->setRowHeight(50);
    table->setDataSource(&source);
    table->setDelegate(&source);
    table->registerNib("ListViewCell", kIdentifier);
    window->addSubview(table);
    table->reloadData();
  }
  // The layout registry is reached through the class, not the table, so it is removed here to keep
  // it out of other tests.
  ~TableViewTest() override { ui::CellLayouts::unregisterLayout("ListViewCell"); }

  std::vector<std::size_t> visibleRows() const {
    std::vector<std::size_t> rows;
    for (const IndexPath& path : table->indexPathsForVisibleRows()) rows.push_back(path.row);
    return rows;
  }

  Source source;
  std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 320, 200});
};

TEST_F(TableViewTest, OnlyVisibleRowsGetCells) {
  EXPECT_EQ(table->numberOfRowsInSection(0), 100u);
  // 100 rows × 50 = 5000 high. 200 / 50 = 4 rows fit on screen, and row 2 starts at y 100.
  EXPECT_EQ(table->contentSize(), (ui::Size{320, 5000}));
  EXPECT_EQ(visibleRows(), (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(source.asked.size(), 4u);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->frame(), (Rect{0, 100, 320, 50}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 4}), nullptr);
}

TEST_F(TableViewTest, ScrollingReusesTheCellsThatLeave) {
  const auto first = table->cellForRowAtIndexPath({0, 0});
  // At offset 60 the view covers y 60–260, which is rows 1–5. Row 0 (0–50) has left, so its cell
  // is reset once and serves newly visible row 4.
  table->setContentOffset({0, 60});
  EXPECT_EQ(visibleRows(), (std::vector<std::size_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 4}), first) << "row 0's cell serves row 4";
  EXPECT_EQ(static_cast<ThumbnailCell&>(*first).reuses, 1);
  // Steps through the whole content 37 points at a time. At most six distinct cells ever exist,
  // and the table holds only the visible cells as subviews, not cells it has recycled.
  for (double y = 0; y <= 4800; y += 37) table->setContentOffset({0, y});
  EXPECT_LE(source.cells.size(), 6u) << "a screenful of cells and one more at most";
  EXPECT_EQ(source.asked.back().row, 99u);
  std::size_t subviewCells = 0;
  for (const auto& view : table->subviews()) subviewCells += dynamic_cast<TableViewCell*>(view.get()) ? 1 : 0;
  EXPECT_EQ(subviewCells, table->visibleCells().size());
}

TEST_F(TableViewTest, RegisteredLayoutsMakeTaggedCellsAwakenedOnce) {
  // Row 1's cell comes from the registered layout and is awakened once. Its tagged thumbnails live
  // in the content view. The content view is resized to the 50-point row, not the layout's 170.
  const auto cell = table->cellForRowAtIndexPath({0, 1});
  ASSERT_NE(cell, nullptr);
  auto* thumbnails = dynamic_cast<ThumbnailCell*>(cell.get());
  ASSERT_NE(thumbnails, nullptr);
  EXPECT_EQ(thumbnails->awakenings, 1);
  EXPECT_EQ(cell->reuseIdentifier(), kIdentifier);
  for (int tag : {101, 102, 103}) {
    auto* view = dynamic_cast<ui::ImageView*>(cell->viewWithTag(tag));
    ASSERT_NE(view, nullptr) << tag;
    EXPECT_TRUE(view->isDescendantOfView(&cell->contentView()));
  }
  EXPECT_EQ(cell->contentView().frame(), (Rect{0, 0, 320, 50}));
}

TEST_F(TableViewTest, UnknownLayoutsAndIdentifiersGivePlainCellsAndALine) {
  // Catches console output, so the test can check that the unknown layout name was logged.
  testing_support::ConsoleCapture console;
  table->registerNib("NoSuchCell", "missing");
  auto cell = table->dequeueReusableCellWithIdentifier("missing");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(dynamic_cast<ThumbnailCell*>(cell.get()), nullptr);
  EXPECT_TRUE(console.contains("NoSuchCell"));
  // Without an index path, an unregistered identifier gives null; with one, it gives a cell.
  EXPECT_EQ(table->dequeueReusableCellWithIdentifier("never registered"), nullptr);
  EXPECT_NE(table->dequeueReusableCellWithIdentifier("never registered", IndexPath{0, 0}), nullptr);
}

TEST_F(TableViewTest, ATapSelectsExactlyOneRow) {
  // y 120 lies in row 2 (100–150). A later tap at y 10 selects row 0, and the delegate hears row
  // 2's deselection.
  tap({160, 120});
  EXPECT_EQ(source.selected, (std::vector<IndexPath>{{0, 2}}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());

  tap({160, 10});
  EXPECT_EQ(source.selected, (std::vector<IndexPath>{{0, 2}, {0, 0}}));
  EXPECT_EQ(source.deselected, (std::vector<IndexPath>{{0, 2}}));
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
  int selectedCells = 0;
  for (const auto& cell : table->visibleCells()) selectedCells += cell->isSelected() ? 1 : 0;
  EXPECT_EQ(selectedCells, 1);

  table->deselectRowAtIndexPath({0, 0}, false);
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->isSelected());
  EXPECT_EQ(source.deselected.size(), 1u) << "deselecting from code tells no delegate";
}

TEST_F(TableViewTest, PressHighlightsAndADragSelectsNothing) {
  // Pressing highlights the row, and lifting the finger clears the highlight.
  window->sendTouchBegan(1, {160, 120});
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
  EXPECT_TRUE(source.selected.empty()) << "nothing is selected before the finger lifts";
  window->sendTouchEnded(1, {160, 120});
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
  source.selected.clear();

  // The drag starts on a row but scrolls 160. It selects and highlights nothing.
  drag({160, 180}, {160, 20});
  EXPECT_TRUE(source.selected.empty());
  for (const auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isHighlighted());
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 160);
}

TEST_F(TableViewTest, HeaderAndFooterFrames) {
  // The table header is 5 high and the section header 22, so row 0 starts at 27. Row 1 is 180 high
  // (77–257) and row 2 runs 257–307. The 49-high footer ends at 356. y 100 falls in row 1; y 2 is
  // in the table header, so no row.
  auto header = std::make_shared<ui::View>(Rect{0, 0, 100, 5});
  auto footer = std::make_shared<ui::View>(Rect{0, 0, 100, 49});
  source.rows = 3;
  source.heights[1] = 180;
  source.sectionHeader = std::make_shared<ui::View>();
  table->setTableHeaderView(header);
  table->setTableFooterView(footer);
  table->reloadData();

  EXPECT_EQ(header->frame(), (Rect{0, 0, 320, 5}));
  EXPECT_EQ(table->rectForHeaderInSection(0), (Rect{0, 5, 320, 22}));
  EXPECT_EQ(source.sectionHeader->frame(), table->rectForHeaderInSection(0));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), (Rect{0, 27, 320, 50}));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), (Rect{0, 77, 320, 180}));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), (Rect{0, 257, 320, 50}));
  EXPECT_EQ(footer->frame(), (Rect{0, 307, 320, 49}));
  EXPECT_DOUBLE_EQ(table->contentSize().height, 356);
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 100}), (IndexPath{0, 1}));
  EXPECT_FALSE(table->indexPathForRowAtPoint({10, 2}).has_value());

  // Removing the footer takes it out of the view and cuts the content height back to 307.
  table->setTableFooterView(nullptr);
  EXPECT_EQ(footer->superview(), nullptr);
  EXPECT_DOUBLE_EQ(table->contentSize().height, 307);
}

TEST_F(TableViewTest, ReloadDataAsksAgainAndClearsTheSelection) {
  // After the reload, the two remaining rows are asked for again and the selection is gone. Zero
  // rows leave no cells and no height.
  table->selectRowAtIndexPath(IndexPath{0, 1}, false);
  source.rows = 2;
  source.asked.clear();
  table->reloadData();
  EXPECT_EQ(table->numberOfRowsInSection(0), 2u);
  EXPECT_EQ(source.asked, (std::vector<IndexPath>{{0, 0}, {0, 1}}));
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
  EXPECT_EQ(visibleRows(), (std::vector<std::size_t>{0, 1}));
  source.rows = 0;
  table->reloadData();
  EXPECT_TRUE(table->visibleCells().empty());
  EXPECT_DOUBLE_EQ(table->contentSize().height, 0);
}

TEST_F(TableViewTest, ScrollToRowPositions) {
  struct Case {
    IndexPath row;
    ui::TableViewScrollPosition position;
    double offset;
  };
  // Row 10 spans 500–550 in a 200-high view. Top gives 500. Middle gives 525 − 100 = 425. Bottom
  // gives 550 − 200 = 350. Row 99 at top would need 4950 but is held at 5000 − 200. None, coming
  // from 4800, moves just far enough to show row 0, which is offset 0.
  const Case cases[] = {
      {{0, 10}, ui::TableViewScrollPosition::Top, 500},
      {{0, 10}, ui::TableViewScrollPosition::Middle, 425},
      {{0, 10}, ui::TableViewScrollPosition::Bottom, 350},
      {{0, 99}, ui::TableViewScrollPosition::Top, 4800},  // held at the end of the content
      {{0, 0}, ui::TableViewScrollPosition::None, 0},
  };
  for (const Case& c : cases) {
    table->scrollToRowAtIndexPath(c.row, c.position, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offset) << c.row.row;
    EXPECT_NE(table->cellForRowAtIndexPath(c.row), nullptr) << c.row.row;
  }
  // Row 20 starts at 20 × 50 = 1000; the animation gets there within 0.5 s.
  table->scrollToRowAtIndexPath({0, 20}, ui::TableViewScrollPosition::Top, true);
  clock.advance(0.5);
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 1000);
}

}  // namespace
