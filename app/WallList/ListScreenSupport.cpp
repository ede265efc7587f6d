/*
 * Builds the bar and the table that both tab lists share, fills a picture row, and handles a
 * list's appearance and the tab bar. A screen calls addNavigationBar and makeListTable from
 * viewDidLoad, pictureCell from its cell callback, and listWillAppear from viewWillAppear. The
 * table is registered under kPictureCellIdentifier so that pictureCell can dequeue the picture
 * cell.
 */
#include "app/WallList/ListScreenSupport.h"

#include "app/Common/ScreenMetrics.h"
#include "app/DynamicWall/ListView/ListNavigationView.h"
#include "app/QLXAppDelegate.h"
#include "app/WallCell/LLPetNearbyPictureCell.h"
#include "engine/Engine/WYLibrary.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/ui/NavigationController.h"

namespace ListScreenSupport {

void addNavigationBar(ui::ViewController& screen, const std::string& title) {
  // Full 320-point width, as tall as the bar height from the screen metrics.
  auto bar = std::make_shared<ListNavigationView>(ui::Rect(0, 0, 320, ScreenMetrics::barHeight()));
  bar->replaceLeftWithSettings();
  screen.view()->addSubview(bar);
  bar->leftButton()->setHidden(true);
  bar->rightButton()->setHidden(true);
  bar->textLabel()->setText(title);
}

std::shared_ptr<LLTableView> makeListTable(ui::Rect frame, ui::TableViewDataSource* dataSource,
                                           ui::TableViewDelegate* delegate) {
  auto table = std::make_shared<LLTableView>(frame);
  table->setShowsVerticalScrollIndicator(false);
  // Matches the 180-point height of the picture cell layout.
  table->setRowHeight(180);
  table->setDelegate(delegate);
  table->setDataSource(dataSource);
  table->setBackgroundColor(ui::Color::white());
  table->setSeparatorColor(ui::Color::clear());
  table->setNoMoreDataText(platform::localizedString("No more pets"));
  // The layout is registered before its nib name is bound to kPictureCellIdentifier.
  LLPetNearbyPictureCell::registerLayout();
  table->registerNib(LLPetNearbyPictureCell::kNibName, kPictureCellIdentifier);
  return table;
}

std::shared_ptr<ui::TableViewCell> pictureCell(LLTableView& table, const std::string& pictureName) {
  auto cell = table.dequeueReusableCellWithIdentifier(kPictureCellIdentifier);
  // A cell of another class, or one with no picture outlet, is returned as it was dequeued.
  if (auto* picture = dynamic_cast<LLPetNearbyPictureCell*>(cell.get()); picture && picture->pictureView())
    picture->pictureView()->setImage(WYLibrary::imageNamedWithoutCache(pictureName));
  return cell;
}

void listWillAppear(ui::ViewController& screen, const std::shared_ptr<LLTableView>& table, bool animated) {
  if (auto* navigation = screen.navigationController()) navigation->setToolbarHidden(true, animated);
  if (auto selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath(*selected, false);
  // Weak, so neither delayed block keeps the table alive after its screen is gone; in that case
  // each block does nothing.
  std::weak_ptr<LLTableView> weakTable = table;
  platform::dispatch::after(3.0, [weakTable] {
    auto strong = weakTable.lock();
    if (!strong) return;
    if (auto refresh = ui::pullToRefreshView(*strong)) refresh->stopAnimating();
    if (auto infinite = ui::infiniteScrollingView(*strong)) infinite->stopAnimating();
  });
  // Posted async, so the reload runs on a later turn of the main queue, after this call returns.
  platform::dispatch::mainQueue()->async([weakTable] {
    if (auto strong = weakTable.lock()) strong->reloadData();
  });
  // The tab bar is shown, animated, only when the root controller exists and its tab bar is
  // hidden.
  if (auto* delegate = QLXAppDelegate::current(); delegate && delegate->tabRootViewController() &&
                                                  delegate->tabRootViewController()->tabBarHidden())
    delegate->tabRootViewController()->setTabBarHidden(false, true);
}

void hideTabBar() {
  auto* delegate = QLXAppDelegate::current();
  // With no delegate or no root controller, there is nothing to hide.
  if (!delegate || !delegate->tabRootViewController()) return;
  if (!delegate->tabRootViewController()->tabBarHidden()) delegate->tabRootViewController()->setTabBarHidden(true, true);
}

}  // namespace ListScreenSupport
