// The Creative detail screen: what a tapped Creative row opens, the thumbnail rows (three to a row,
// the last one short), the table's frame per screen, what each thumbnail does when tapped, and the
// way back to the list.

#include "TapestraFixture.h"
#include "app/DynamicWall/ListView/SeparateDynamicListViewController.h"
#include "app/WallCell/ListViewCell.h"
#include "app/WallList/SSSeparateDynamicWallListViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "shared/tables/CreativeWallpapers.h"

namespace app_tests {
namespace {

// Index of the Creative tab in the tab bar; open() and every check on the navigation stack use it.
constexpr std::size_t kCreativeTab = 0;

// Fixture for the screen pushed from the Creative list. open() drives the list the way a tap does,
// and the static helpers reach into the cells of the pushed screen's table.
class DetailScreenTest : public TapestraTest {
 protected:
  // Dismisses the visible alerts one at a time until none is left, so an alert raised by a
  // thumbnail tap cannot carry over into the next test.
  ~DetailScreenTest() override {
    while (auto alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
  }
  // Selects the Creative row as a tap does and answers the detail screen it pushed.
  SeparateDynamicListViewController& open(std::size_t row) {
    auto& list = screen<SSSeparateDynamicWallListViewController>(kCreativeTab);
    list.tableViewDidSelectRowAtIndexPath(*list.tableView(), ui::IndexPath::forRow(row, 0));
    // One second on the manual clock lets the push finish before the top of the stack is read.
    clock_.advance(1);
    auto* detail = dynamic_cast<SeparateDynamicListViewController*>(navigation(kCreativeTab).topViewController().get());
    // Any other class on top means the row pushed nothing; throwing fails the test instead of
    // handing back a bad reference.
    if (detail == nullptr) throw std::runtime_error("no detail screen was pushed");
    return *detail;
  }
  static ListViewCell& cell(SeparateDynamicListViewController& detail, std::size_t row) {
    // The table answers cells only for rows on screen, so callers scroll the row in first; a null
    // cell throws.
    auto cell = detail.listView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    if (!cell) throw std::runtime_error("row " + std::to_string(row) + " is not on screen");
    return dynamic_cast<ListViewCell&>(*cell);
  }
  // The three picture views of a row, left to right: element k of row r is thumbnail 3 * r + k.
  static std::vector<ui::ImageView*> thumbnails(ListViewCell& cell) {
    return {cell.pictureOneView(), cell.pictureTwoView(), cell.pictureThreeView()};
  }
  // Taps the middle of a thumbnail on the screen.
  void tapThumbnail(ui::ImageView& thumbnail) {
    // Converting to the nullptr view gives the frame in window coordinates, which is what tap()
    // takes; the clock then moves a second so whatever the tap opens is in place.
    const ui::Rect frame = thumbnail.convertRectToView(thumbnail.bounds(), nullptr);
    tap(frame.midX(), frame.midY());
    clock_.advance(1);
  }
};

// Opens each Creative row in turn and leaves through the bar's left button, so each pass starts
// again from the list.
TEST_F(DetailScreenTest, EachCreativeRowOpensItsWallpaperWithItsThumbnails) {
  launch();
  for (std::size_t row = 0; row < CreativeWallpapers::kRows.size(); ++row) {
    SCOPED_TRACE(row);
    auto& detail = open(row);
    EXPECT_EQ(detail.wallpaperName(), CreativeWallpapers::kRows[row].identifier);
    // The thumbnails come from the same row index the list used, so row 3 must show
    // thumbnailNames(3).
    EXPECT_EQ(detail.targetThumbArray(), SSSeparateDynamicWallListViewController::thumbnailNames(row));
    EXPECT_TRUE(detail.hidesBottomBarWhenPushed());
    // The pushed screen hides the tab bar, and the back button must bring it back, as checked
    // after the pop.
    EXPECT_TRUE(tabs().tabBarHidden());
    EXPECT_EQ(detail.navibar()->textLabel()->text(), "Creative");
    EXPECT_FALSE(detail.navibar()->leftButton()->isHidden());
    EXPECT_FALSE(detail.navibar()->rightButton()->isHidden());
    detail.navibar()->leftButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    clock_.advance(1);
    // Only the list is left on the stack, which lets the next open() find it again.
    EXPECT_EQ(navigation(kCreativeTab).viewControllers().size(), 1u);
    EXPECT_FALSE(tabs().tabBarHidden());
  }
}

TEST_F(DetailScreenTest, ThumbnailsStandThreeToARowTheLastRowShort) {
  launch();
  const struct {
    std::size_t listRow;
    std::size_t thumbnails;
    std::size_t rows;
  } cases[] = {{0, 3, 1}, {1, 5, 2}, {3, 7, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thumbnails);
    auto& detail = open(c.listRow);
    ASSERT_EQ(detail.targetThumbArray().size(), c.thumbnails);
    ASSERT_EQ(detail.listView()->numberOfRowsInSection(0), c.rows);
    for (std::size_t row = 0; row < c.rows; ++row) {
      // Each row is scrolled to the top and pending work is run, so that its cell exists before it
      // is read.
      detail.listView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
      clock_.runPending();
      const auto views = thumbnails(cell(detail, row));
      for (std::size_t k = 0; k < 3; ++k) {
        // Row 1, column 2 is thumbnail 5; in the five-thumbnail case that is past the end and must
        // be hidden.
        const std::size_t index = 3 * row + k;
        SCOPED_TRACE(::testing::Message() << "thumbnail " << index);
        ui::ImageView& view = *views[k];
        if (index < c.thumbnails) {
          EXPECT_FALSE(view.isHidden());
          // The tag carries the thumbnail's index into targetThumbArray.
          EXPECT_EQ(view.tag(), static_cast<int>(index));
          EXPECT_TRUE(view.isUserInteractionEnabled());
          ASSERT_TRUE(view.image());
          EXPECT_EQ(view.image()->resourceName(), detail.targetThumbArray()[index]);
          EXPECT_EQ(view.gestureRecognizers().size(), 1u);
        } else {
          EXPECT_TRUE(view.isHidden());
        }
      }
    }
    // Back to the list, so that the next case opens from it.
    navigation(kCreativeTab).popToRootViewControllerAnimated(false);
    clock_.advance(1);
  }
}

// Three reloads configure the same cells again; each configuration must leave one tap recognizer
// on a thumbnail rather than add another.
TEST_F(DetailScreenTest, ReloadsGiveEachThumbnailOneTapOnly) {
  launch();
  auto& detail = open(3);
  for (int i = 0; i < 3; ++i) detail.listView()->reloadData();
  clock_.runPending();
  for (ui::ImageView* view : thumbnails(cell(detail, 0))) EXPECT_EQ(view->gestureRecognizers().size(), 1u);
}

TEST_F(DetailScreenTest, TheTopLeftThumbnailOpensTheDemoEveryOtherTheInstructions) {
  launch();
  auto& detail = open(3);  // seven thumbnails
  // The stack with the detail screen on top; after each demo or alert is closed it must be
  // unchanged.
  const auto stack = navigation(kCreativeTab).viewControllers();
  for (std::size_t index = 0; index < 7; ++index) {
    SCOPED_TRACE(::testing::Message() << "thumbnail " << index);
    // Thumbnail 4, for instance, sits in row 1, column 1.
    const std::size_t row = index / 3;
    detail.listView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
    clock_.runPending();
    tapThumbnail(*thumbnails(cell(detail, row))[index % 3]);
    const auto alert = ui::AlertView::visibleAlert();
    if (index == 0) {
      EXPECT_FALSE(alert);
      // The demo screen of the wallpaper; a tap on its lock screen comes back.
      ASSERT_EQ(navigation(kCreativeTab).topViewController()->className(), "ShowWallViewController");
      // The middle of the 320-point-wide screen, on the demo's lock screen.
      tap(160, 300);
      clock_.advance(1);
      EXPECT_EQ(navigation(kCreativeTab).viewControllers(), stack);
      continue;
    }
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "How To");
    run("alert-tap Cancel");
    clock_.advance(1);
    EXPECT_EQ(navigation(kCreativeTab).viewControllers(), stack);
  }
  // "Get" opens the guide over the detail screen.
  tapThumbnail(*thumbnails(cell(detail, 2))[0]);
  // The tap just above needs no scrolling: the loop's last pass, thumbnail 6, left row 2 on
  // screen. Answering Get then pushes one more screen.
  run("alert-tap Get");
  clock_.advance(1);
  EXPECT_EQ(navigation(kCreativeTab).viewControllers().size(), stack.size() + 1);
  EXPECT_EQ(navigation(kCreativeTab).topViewController()->className(), "TableViewController");
}

// A device and the table height expected on it.
struct TableFrame {
  Device device;
  double height;
};

class DetailTableFrameTest : public DetailScreenTest, public ::testing::WithParamInterface<TableFrame> {};

// The table starts 65 points down on every device and fills the rest: a 568-point screen leaves
// 503, a 480-point one 415.
TEST_P(DetailTableFrameTest, TheTableStartsAt65AndFitsTheScreen) {
  launch(GetParam().device);
  auto& detail = open(1);
  EXPECT_EQ(detail.listView()->frame(), ui::Rect(0, 65, 320, GetParam().height));
  EXPECT_EQ(detail.listView()->rowHeight(), 170);
  // The bar is 65 points on a system version starting with 7 and 45 otherwise, while the table
  // starts at 65 either way.
  EXPECT_EQ(detail.navibar()->frame().height(), GetParam().device.systemVersion[0] == '7' ? 65 : 45);
}

// The last two devices run system 6.1, so they check the 45-point bar against the same table
// frames as the first two.
INSTANTIATE_TEST_SUITE_P(DetailScreen, DetailTableFrameTest,
                         ::testing::Values(TableFrame{kFourInch, 503}, TableFrame{kThreeAndAHalfInch, 415},
                                           TableFrame{{"iPhone5,1", "6.1", 568}, 503},
                                           TableFrame{{"iPhone4,1", "6.1", 480}, 415}));

// loadListData builds a new table in place of the old one: the old one leaves the view, and the
// new one is a subview of the detail screen's root view.
TEST_F(DetailScreenTest, LoadingTheListAgainBuildsANewTable) {
  launch();
  auto& detail = open(0);
  const auto first = detail.listView();
  detail.loadListData();
  EXPECT_NE(detail.listView(), first);
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(detail.listView()->superview(), detail.view().get());
}

}  // namespace
}  // namespace app_tests
