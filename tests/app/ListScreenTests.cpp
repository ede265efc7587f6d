// The Creative and Classic lists: their tables per screen mode, their rows and pictures, the
// analytics event of a tapped row, and the tab bar and selection on each return to a list.

#include "TapestraFixture.h"
#include "app/WallCell/LLPetNearbyPictureCell.h"
#include "app/WallList/SSSeparateDynamicWallListViewController.h"
#include "app/WallList/SSWallListViewController.h"

namespace app_tests {
namespace {

// Tab indices of the two lists. table() maps any index other than kCreativeTab to the Classic
// table, so callers pass only these two.
constexpr std::size_t kCreativeTab = 0, kClassicTab = 1;

class ListScreenTest : public TapestraTest {
 protected:
  LLTableView& creativeTable() const {
    return *screen<SSSeparateDynamicWallListViewController>(kCreativeTab).tableView();
  }
  LLTableView& classicTable() const { return *screen<SSWallListViewController>(kClassicTab).tableView(); }
  // The dispatch is on tab index alone, so passing the Settings index 2 here would wrongly reach
  // the Classic table.
  LLTableView& table(std::size_t tab) const { return tab == kCreativeTab ? creativeTable() : classicTable(); }

  // Scrolls the row into view and taps the middle of its visible part, as a finger would.
  void tapRow(LLTableView& list, std::size_t row) {
    const ui::IndexPath indexPath = ui::IndexPath::forRow(row, 0);
    list.scrollToRowAtIndexPath(indexPath, ui::TableViewScrollPosition::Middle, false);
    // Runs work queued by the scroll, so the row and table rects read below reflect the scrolled
    // position.
    clock_.runPending();
    // All three rects are converted to window coordinates (nullptr as the target view), so the
    // table, the tab bar and the row can be compared directly.
    const ui::Rect onScreen = list.convertRectToView(list.bounds(), nullptr);
    const ui::Rect tabBar = tabs().tabBar().convertRectToView(tabs().tabBar().bounds(), nullptr);
    const ui::Rect rowRect = list.convertRectToView(list.rectForRowAtIndexPath(indexPath), nullptr);
    // The visible part of the row is cut above by the table's top and below by the tab bar's top,
    // because the bar covers the bottom of the list. For example, a row from 500 to 680 with the
    // bar at 519 gives top 500 and bottom 519.
    const double top = std::max(rowRect.minY(), onScreen.minY());
    const double bottom = std::min(rowRect.maxY(), tabBar.minY());
    // More than 20 visible points are required, so the tap lands inside the row. The 19 points of
    // the example above would fail here.
    ASSERT_LT(top + 20, bottom) << "row " << row << " is not on screen";
    tap(rowRect.midX(), (top + bottom) / 2);
  }
};

// Table frames by screen mode and system, as the screens make them: the Creative list is 459 high
// on a 640 x 1136 mode and 371 on any other; the Classic list fills the screen below the bar on 4
// inches and leaves 44 points more on 3.5, with a footer of 49 or 5.
struct SizeCase {
  Device device;
  ui::Rect creative, classic;
  // Only the Classic footer varies by case; the Creative footer is 5 in every mode.
  double classicFooter;
};
// A case prints as its device only, so a failing instantiation names the mode it ran on.
void PrintTo(const SizeCase& c, std::ostream* os) { PrintTo(c.device, os); }

class ListSizeTest : public DeviceTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ListSizeTest, TablesFitTheScreenMode) {
  const SizeCase& c = GetParam();
  useDevice(c.device);
  const auto creative = SSSeparateDynamicWallListViewController::create();
  const auto classic = SSWallListViewController::create();
  const struct {
    const char* name;
    LLTableView& table;
    ui::Rect frame;
    double footer;
  } lists[] = {{"Creative", *creative->tableView(), c.creative, 5}, {"Classic", *classic->tableView(), c.classic, c.classicFooter}};
  for (const auto& list : lists) {
    SCOPED_TRACE(list.name);
    EXPECT_EQ(list.table.frame(), list.frame);
    ASSERT_TRUE(list.table.tableHeaderView() && list.table.tableFooterView());
    EXPECT_EQ(list.table.tableHeaderView()->frame().size, (platform::Size{320, 5}));
    EXPECT_EQ(list.table.tableFooterView()->frame().size, (platform::Size{320, list.footer}));
  }
}

// Worked frames: on iPhone6,1 with 7.1 at 568, both tables start at 65 and Classic's 65 + 503 =
// 568 fills the screen. On 6.1.3 at 568 the start is 45 and 45 + 523 = 568. At 480, Classic ends
// at 65 + 371 = 436 on 7.1 and at 45 + 391 = 436 on 6.1.3, which is 44 short of 480. Test names
// come from the case index: mode0 to mode3.
INSTANTIATE_TEST_SUITE_P(
    ScreenModes, ListSizeTest,
    ::testing::Values(SizeCase{{"iPhone6,1", "7.1", 568}, {0, 65, 320, 459}, {0, 65, 320, 503}, 49},
                      SizeCase{{"iPhone4,1", "7.1", 480}, {0, 65, 320, 371}, {0, 65, 320, 371}, 5},
                      SizeCase{{"iPhone5,1", "6.1.3", 568}, {0, 45, 320, 459}, {0, 45, 320, 523}, 49},
                      SizeCase{{"iPod4,1", "6.1.3", 480}, {0, 45, 320, 371}, {0, 45, 320, 391}, 5}),
    [](const auto& param) { return "mode" + std::to_string(param.index); });

// In the running application (system 7: the screens lie under the tab bar) both lists keep the
// frames they were made with.
TEST_F(ListScreenTest, InTheTabsTheListsKeepTheirFrames) {
  // The launched frames equal the iPhone6,1 / 7.1 case above: the tab controller does not resize
  // either table.
  launch();
  EXPECT_EQ(classicTable().frame(), ui::Rect(0, 65, 320, 503));
  EXPECT_EQ(creativeTable().frame(), ui::Rect(0, 65, 320, 459));
}

TEST_F(ListScreenTest, TablesAreWhiteListsOfPictureRows) {
  launch();
  const struct {
    std::size_t tab;
    std::size_t rows;
  } lists[] = {{kCreativeTab, 5}, {kClassicTab, 14}};
  for (const auto& list : lists) {
    SCOPED_TRACE(list.tab);
    LLTableView& t = table(list.tab);
    EXPECT_EQ(t.numberOfSections(), 1u);
    EXPECT_EQ(t.numberOfRowsInSection(0), list.rows);
    EXPECT_EQ(t.rowHeight(), 180);
    // Each row's rect is measured, not only rowHeight, so a per-row height that differs from 180
    // is caught.
    for (std::size_t row = 0; row < list.rows; ++row)
      EXPECT_EQ(t.rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0)).height(), 180) << row;
    // The delegate must be the tab's root controller. The dynamic_cast yields null for a root that
    // is not a delegate, and that makes the check fail.
    EXPECT_EQ(t.delegate(), dynamic_cast<ui::TableViewDelegate*>(navigation(list.tab).viewControllers().front().get()));
    EXPECT_FALSE(t.showsVerticalScrollIndicator());
    EXPECT_EQ(t.separatorColor(), platform::Color::clear());
    EXPECT_EQ(t.backgroundColor(), platform::Color::white());
    EXPECT_EQ(t.noMoreDataText(), "No more pets");
    // The no-more-data text is set, but no label has been created for it yet.
    EXPECT_FALSE(t.noMoreDataLabel());
  }
  EXPECT_EQ(creativeTable().autoresizingMask(), 18u);
  EXPECT_TRUE(classicTable().clipsToBounds());
  EXPECT_EQ(screen<SSSeparateDynamicWallListViewController>(kCreativeTab).view()->backgroundColor(),
            platform::Color::white());
  EXPECT_EQ(screen<SSWallListViewController>(kClassicTab).view()->backgroundColor(), platform::Color::white());
}

TEST_F(ListScreenTest, EveryRowShowsItsPictureUnderTheFrame) {
  launch();
  const struct {
    std::size_t tab;
    std::size_t rows;
    const char* format;
  } lists[] = {{kCreativeTab, 5, "si%d.jpg"}, {kClassicTab, 14, "i%d.jpg"}};
  for (const auto& list : lists) {
    LLTableView& t = table(list.tab);
    for (std::size_t row = 0; row < list.rows; ++row) {
      // The row is cast to int for %d. Row 3 gives "si3.jpg" on Creative and "i3.jpg" on Classic.
      const std::string picture = platform::format(list.format, static_cast<int>(row));
      SCOPED_TRACE(picture);
      const ui::IndexPath indexPath = ui::IndexPath::forRow(row, 0);
      // Scrolls first so the row is visible and the table has a cell to return for it.
      t.scrollToRowAtIndexPath(indexPath, ui::TableViewScrollPosition::Middle, false);
      auto* cell = dynamic_cast<LLPetNearbyPictureCell*>(t.cellForRowAtIndexPath(indexPath).get());
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->reuseIdentifier(), "PetNearbyPictureCell");
      EXPECT_EQ(cell->backgroundColor(), platform::Color::white());
      ASSERT_TRUE(cell->pictureView() && cell->pictureView()->image());
      EXPECT_EQ(cell->pictureView()->image()->resourceName(), picture);
      ASSERT_TRUE(cell->maskView() && cell->maskView()->image());
      EXPECT_EQ(cell->maskView()->image()->resourceName(), "PictureCellMask360");
      // The mask picture is stretched with these cap insets, top 321, left 10, bottom 15 and right
      // 10, over each row.
      EXPECT_EQ(cell->maskView()->image()->capInsets(), (platform::EdgeInsets{321, 10, 15, 10}));
    }
  }
}

TEST_F(ListScreenTest, ATappedRowSendsOneEventNamedByTheRow) {
  launch();
  const struct {
    std::size_t tab;
    std::size_t rows;
  } lists[] = {{kCreativeTab, 5}, {kClassicTab, 14}};
  for (const auto& list : lists) {
    tapTab(list.tab);
    ASSERT_EQ(tabs().selectedIndex(), list.tab);
    for (std::size_t row = 0; row < list.rows; ++row) {
      SCOPED_TRACE(::testing::Message() << "tab " << list.tab << " row " << row);
      // The event count is taken before the tap, so exactly one new event is required however many
      // came before.
      const std::size_t before = ui::Analytics::events().size();
      tapRow(table(list.tab), row);
      clock_.advance(1);
      const auto events = ui::Analytics::events();
      ASSERT_EQ(events.size(), before + 1);
      // The event is named by the row index as text, for example "12" for the thirteenth Classic
      // row.
      EXPECT_EQ(events.back().event, std::to_string(row));
      EXPECT_EQ(events.back().key, ui::Analytics::appKey());
      // A Creative row opens the detail screen: back to the list for the next row.
      navigation(list.tab).popToRootViewControllerAnimated(false);
      // Pops to the list and lets the pop finish, so the next row is tapped on the list and not on
      // a detail screen.
      clock_.advance(1);
    }
  }
}

TEST_F(ListScreenTest, ReturningToATabShowsTheTabBarAndClearsTheSelection) {
  launch();
  // Index 2 is Settings, which has no table, so the row selection and its check are skipped for
  // it.
  for (std::size_t tab : {kCreativeTab, kClassicTab, std::size_t{2}}) {
    SCOPED_TRACE(tab);
    // First selects another tab, for example 0 when tab is 2, so that selecting `tab` afterwards
    // is a return to it. The bar is hidden and a row selected while away.
    tabs().setSelectedIndex((tab + 1) % 3);
    if (tab != 2) table(tab).selectRowAtIndexPath(ui::IndexPath::forRow(1, 0), false);
    tabs().setTabBarHidden(true, false);
    tabs().setSelectedIndex(tab);
    clock_.advance(1);
    EXPECT_FALSE(tabs().tabBarHidden());
    if (tab != 2) {
      EXPECT_FALSE(table(tab).indexPathForSelectedRow());
    }
  }
}

TEST_F(ListScreenTest, CreativeThumbnailsFollowTheRows) {
  const struct {
    std::size_t row;
    std::vector<std::string> thumbnails;
  } cases[] = {
      {0, {"ss11.jpg", "ss12.jpg", "ss13.jpg"}},
      {1, {"ss21.jpg", "ss22.jpg", "ss23.jpg", "ss24.jpg", "ss25.jpg"}},
      {2, {"ss31.jpg", "ss32.jpg", "ss33.jpg", "ss34.jpg", "ss35.jpg"}},
      {3, {"ss41.jpg", "ss42.jpg", "ss43.jpg", "ss44.jpg", "ss45.jpg", "ss46.jpg", "ss47.jpg"}},
      {4, {"ss51.jpg", "ss52.jpg", "ss53.jpg", "ss54.jpg"}},
      {5, {}},
  };
  // Thumbnails are named "ss" followed by the row plus one and a running index. Row 3 has seven;
  // row 5 lies past the five Creative rows and yields an empty list.
  for (const auto& c : cases) {
    EXPECT_EQ(SSSeparateDynamicWallListViewController::thumbnailNames(c.row), c.thumbnails) << c.row;
  }
}

}  // namespace
}  // namespace app_tests
