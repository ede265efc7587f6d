/*
 * Runs the Classic tab: a table of ClassicImageTables::kRowCount rows, each showing its list
 * picture. A tap pushes a screen given this device's stock image names and the row's replacement
 * set. The table comes from ListScreenSupport with this screen as delegate and data source, and
 * the destructor clears both.
 */
#include "app/WallList/SSWallListViewController.h"

#include "app/Common/ScreenMetrics.h"
#include "app/DynamicWall/ListView/ListViewController.h"
#include "app/WallList/ListScreenSupport.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/facilities/Analytics.h"
#include "shared/tables/ClassicImageTables.h"

std::shared_ptr<SSWallListViewController> SSWallListViewController::create() {
  auto screen = std::make_shared<SSWallListViewController>();
  screen->view()->setBackgroundColor(ui::Color::white());
  return screen;
}

SSWallListViewController::~SSWallListViewController() {
  if (tableView_) {
    // The table holds plain pointers to this screen.
    tableView_->setDelegate(nullptr);
    tableView_->setDataSource(nullptr);
  }
}

void SSWallListViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  const double bar = ScreenMetrics::barHeight();
  ListScreenSupport::addNavigationBar(*this, "Classic");

  const bool fourInch = ScreenMetrics::isFourInchMode();
  // In four-inch mode the table reaches the bottom of a 568-point screen. Otherwise it stops 44
  // points above the bottom of a 480-point screen. With a 64-point bar, that gives 504 or 372.
  const double height = fourInch ? 568 - bar : 480 - bar - 44;
  tableView_ = ListScreenSupport::makeListTable({0, bar, 320, height}, this, this);
  tableView_->setClipsToBounds(true);
  tableView_->setTableHeaderView(std::make_shared<ui::View>(ui::Rect(0, 0, 320, 5)));
  // In four-inch mode the footer lets the last row scroll 49 points above the table's bottom edge;
  // otherwise the footer is 5 points.
  tableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect(0, 0, 320, fourInch ? 49 : 5)));
  view()->addSubview(tableView_);
  tableView_->reloadData();
  // The tab bar is shown at once, without animation.
  if (auto* tabs = tabBarController()) tabs->setTabBarHidden(false, false);
}

void SSWallListViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  ListScreenSupport::listWillAppear(*this, tableView_, animated);
}

void SSWallListViewController::hideTabBar() { ListScreenSupport::hideTabBar(); }

std::size_t SSWallListViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
  return ClassicImageTables::kRowCount;
}

std::shared_ptr<ui::TableViewCell> SSWallListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  return ListScreenSupport::pictureCell(*tableView_, ClassicImageTables::listPictureName(indexPath.row));
}

void SSWallListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  auto apply = std::make_shared<ListViewController>();
  apply->setHidesBottomBarWhenPushed(true);
  ui::Analytics::logEvent(platform::format("%d", static_cast<int>(indexPath.row)));
  // The stock names depend only on the device class, so every row gets the same ones.
  ClassicImageTables::StockImages stock = ClassicImageTables::stockImagesForCurrentDevice();
  apply->setSourceBackgroundArray(std::move(stock.backgrounds));
  apply->setSourceThumbArray(std::move(stock.thumbnails));
  ClassicImageTables::ReplacementSet set = ClassicImageTables::replacementSetForRow(indexPath.row);
  apply->setTargetThumbArray(std::move(set.thumbnails));
  // The single particle picture is passed as a one-element list.
  apply->setTargetBakehArray({std::move(set.particleImage)});
  apply->setTargetBackgroundArray(std::move(set.backgrounds));
  // All arrays are set before the push. With no navigation controller nothing is pushed, but the
  // tab bar is still hidden.
  if (auto* navigation = navigationController()) navigation->pushViewController(apply, true);
  hideTabBar();
}
