/*
 * Runs the Creative tab: a table with one row for each entry of CreativeWallpapers::kRows, each
 * row showing "si<row>.jpg", and a push to the detail screen when a row is tapped. The table comes
 * from ListScreenSupport with this screen as both delegate and data source, so the destructor
 * detaches both. A tap gives the detail screen the row's identifier and its "ss" thumbnail names.
 */
#include "app/WallList/SSSeparateDynamicWallListViewController.h"

#include "app/Common/ScreenMetrics.h"
#include "app/DynamicWall/ListView/SeparateDynamicListViewController.h"
#include "app/WallList/ListScreenSupport.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/facilities/Analytics.h"
#include "shared/tables/CreativeWallpapers.h"

std::shared_ptr<SSSeparateDynamicWallListViewController> SSSeparateDynamicWallListViewController::create() {
  auto screen = std::make_shared<SSSeparateDynamicWallListViewController>();
  // view() loads the view here, so create returns a screen whose view already exists.
  screen->view()->setBackgroundColor(ui::Color::white());
  return screen;
}

SSSeparateDynamicWallListViewController::~SSSeparateDynamicWallListViewController() {
  if (tableView_) {
    // The table holds plain pointers to this screen, and they are cleared before the screen goes
    // away.
    tableView_->setDelegate(nullptr);
    tableView_->setDataSource(nullptr);
    tableView_->removeFromSuperview();
  }
}

std::string SSSeparateDynamicWallListViewController::listPictureName(std::size_t row) {
  // Row 0 gives "si0.jpg" and row 4 gives "si4.jpg".
  return platform::format("si%d.jpg", static_cast<int>(row));
}

std::vector<std::string> SSSeparateDynamicWallListViewController::thumbnailNames(std::size_t row) {
  std::vector<std::string> names;
  // A row out of range gets an empty list.
  if (row >= kRowCount) return names;
  // Both numbers start at 1: row 2 with three thumbnails gives "ss31.jpg", "ss32.jpg" and
  // "ss33.jpg".
  for (std::size_t k = 1; k <= CreativeWallpapers::kRows[row].thumbnailCount; ++k)
    names.push_back(platform::format("ss%d%d.jpg", static_cast<int>(row + 1), static_cast<int>(k)));
  return names;
}

void SSSeparateDynamicWallListViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::withWhite(0.902, 1.0));
  ListScreenSupport::addNavigationBar(*this, "Creative");

  const double bar = ScreenMetrics::barHeight();
  // The table starts under the bar and is 459 points tall in four-inch mode, 371 otherwise.
  const double height = ScreenMetrics::isFourInchMode() ? 459 : 371;
  tableView_ = ListScreenSupport::makeListTable({0, bar, 320, height}, this, this);
  tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  // A 5-point header and a 5-point footer put space above the first row and below the last.
  tableView_->setTableHeaderView(std::make_shared<ui::View>(ui::Rect(0, 0, 320, 5)));
  tableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect(0, 0, 320, 5)));
  view()->addSubview(tableView_);
  tableView_->reloadData();
}

void SSSeparateDynamicWallListViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  ListScreenSupport::listWillAppear(*this, tableView_, animated);
}

void SSSeparateDynamicWallListViewController::hideTabBar() { ListScreenSupport::hideTabBar(); }

std::size_t SSSeparateDynamicWallListViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
  // The section argument is ignored.
  return kRowCount;
}

std::shared_ptr<ui::TableViewCell> SSSeparateDynamicWallListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  return ListScreenSupport::pictureCell(*tableView_, listPictureName(indexPath.row));
}

void SSSeparateDynamicWallListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                                const ui::IndexPath& indexPath) {
  // The event name is the bare row number, such as "3".
  ui::Analytics::logEvent(platform::format("%d", static_cast<int>(indexPath.row)));
  auto detail = std::make_shared<SeparateDynamicListViewController>();
  detail->setHidesBottomBarWhenPushed(true);
  // A row outside kRows pushes a detail screen with neither a name nor thumbnails set.
  if (indexPath.row < kRowCount) {
    detail->setWallpaperName(std::string(CreativeWallpapers::kRows[indexPath.row].identifier));
    detail->setTargetThumbArray(thumbnailNames(indexPath.row));
  }
  detail->loadListData();
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
  // Runs whether or not a navigation controller took the push.
  hideTabBar();
}
