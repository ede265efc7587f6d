/*
 * Drives the Creative detail screen. viewDidLoad hides the navigation bar and adds the list bar
 * with its back and right-button actions. loadListData then builds the thumbnail table, with the
 * screen as both its data source and its delegate. The table has one section whose row count comes
 * from targetThumbArray_. Each row's cell lays out its share of the thumbnails and wires a tap to
 * the demo wall or the instruction prompt. The tap targets and the back action go through the
 * navigation controller and do nothing when there is none.
 */
#include "app/DynamicWall/ListView/SeparateDynamicListViewController.h"

#include "app/Common/ScreenMetrics.h"
#include "app/DynamicWall/ShowWall/ShowWallViewController.h"
#include "app/WallCell/ListViewCell.h"
#include "app/instru/InstructionPrompt.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr std::size_t kThumbnailsPerRow = 3;
constexpr double kTableTop = 65;  // on every system version

}  // namespace

// Unhooks the table from the screen before the screen goes, so a table still held elsewhere never
// calls back into a destroyed object.
SeparateDynamicListViewController::~SeparateDynamicListViewController() {
  if (listView_) {
    listView_->setDelegate(nullptr);
    listView_->setDataSource(nullptr);
  }
}

void SeparateDynamicListViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);

  navibar_ = ListNavigationView::addToScreen(*this, &SeparateDynamicListViewController::backAction,
                                             &SeparateDynamicListViewController::naviBarButtonClick);
}

void SeparateDynamicListViewController::loadListData() {
  // A second call replaces the table instead of stacking another one on the view.
  if (listView_) {
    listView_->removeFromSuperview();
    listView_.reset();
  }
  const double height = ScreenMetrics::isFourInchMode() ? 503 : 415;
  listView_ = ListViewCell::makeTable(ui::Rect(0, kTableTop, 320, height), ListViewCell::kDetailNibName,
                                      kCellIdentifier, this, this);
  view()->addSubview(listView_);

  navibar_->textLabel()->setText("Creative");
  listView_->reloadData();
}

std::size_t SeparateDynamicListViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
  // Rounds up so a partial last row still shows: 7 thumbnails give (7 + 2) / 3 = 3 rows, and an
  // empty array gives 0.
  return (targetThumbArray_.size() + kThumbnailsPerRow - 1) / kThumbnailsPerRow;
}

std::shared_ptr<ui::TableViewCell> SeparateDynamicListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  auto* thumbnails = dynamic_cast<ListViewCell*>(cell.get());
  // A cell of any other type is handed back as dequeued, with no thumbnails and no taps.
  if (thumbnails == nullptr) return cell;
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Taps hold the screen weakly, so a cell never keeps the screen alive, and a tap after the
  // screen is gone does nothing.
  const auto weakSelf = platform::weakSelf(*this);
  thumbnails->showThumbnails(targetThumbArray_, indexPath.row, [weakSelf](ui::ImageView& view, std::size_t index) {
    view.setTag(static_cast<int>(index));
    const bool opensDemo = index == 0;
    ListViewCell::setThumbnailTap(view, [weakSelf, opensDemo] {
      auto self = weakSelf.lock();
      if (!self) return;
      if (opensDemo) self->showDemoWall();
      else self->showInstructionPrompt();
    });
  });
  return cell;
}

void SeparateDynamicListViewController::backAction() {
  if (auto* navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

void SeparateDynamicListViewController::showDemoWall() {
  auto demo = std::make_shared<ShowWallViewController>();
  demo->addWallpaperBackground(wallpaperName_);
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(demo), true);
}

void SeparateDynamicListViewController::showInstructionPrompt() { InstructionPrompt::showInstructionPrompt(*this); }
