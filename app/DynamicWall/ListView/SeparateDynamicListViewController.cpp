#include "app/DynamicWall/ListView/SeparateDynamicListViewController.h"

#include "app/Common/ScreenMetrics.h"
#include "app/DynamicWall/ShowWall/ShowWallViewController.h"
#include "app/WallCell/ListViewCell.h"
#include "app/instru/InstructionPrompt.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr std::size_t kThumbnailsPerRow = 3;
constexpr double kTableTop = 65;  // on every system version
constexpr double kRowHeight = 170;

std::shared_ptr<platform::Image> thumbnailImage(const std::string& name) {
  const auto path = platform::Bundle::mainBundle()->pathForResource(name, "");
  return path ? platform::Image::fromFile(*path) : nullptr;
}

}  // namespace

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

  navibar_ = std::make_shared<ListNavigationView>(ui::Rect(0, 0, 320, ScreenMetrics::barHeight()));
  view()->addSubview(navibar_);
  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  const auto action = [weakSelf](void (SeparateDynamicListViewController::*method)()) {
    return [weakSelf, method](ui::Control&) {
      if (auto self = std::static_pointer_cast<SeparateDynamicListViewController>(weakSelf.lock())) ((*self).*method)();
    };
  };
  navibar_->leftButton()->addTarget(action(&SeparateDynamicListViewController::backAction),
                                    ui::ControlEventTouchUpInside, this);
  navibar_->rightButton()->addTarget(action(&SeparateDynamicListViewController::naviBarButtonClick),
                                     ui::ControlEventTouchUpInside, this);
}

void SeparateDynamicListViewController::loadListData() {
  if (listView_) {
    listView_->removeFromSuperview();
    listView_.reset();
  }
  const double height = ScreenMetrics::isFourInchMode() ? 503 : 415;
  listView_ = std::make_shared<ui::TableView>(ui::Rect(0, kTableTop, 320, height));
  listView_->setRowHeight(kRowHeight);
  listView_->setDelegate(this);
  listView_->setDataSource(this);
  listView_->setSeparatorColor(ui::Color::clear());
  view()->addSubview(listView_);
  listView_->setTableHeaderView(std::make_shared<ui::View>(ui::Rect(0, 0, 320, 10)));
  ListViewCell::registerLayouts();
  listView_->registerNib(ListViewCell::DetailNibName, kCellIdentifier);
  listView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);

  navibar_->textLabel()->setText("Creative");
  listView_->reloadData();
}

std::size_t SeparateDynamicListViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
  return (targetThumbArray_.size() + kThumbnailsPerRow - 1) / kThumbnailsPerRow;
}

std::shared_ptr<ui::TableViewCell> SeparateDynamicListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  auto* thumbnails = dynamic_cast<ListViewCell*>(cell.get());
  if (thumbnails == nullptr) return cell;
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::ImageView* views[kThumbnailsPerRow] = {thumbnails->pictureOneView(), thumbnails->pictureTwoView(),
                                             thumbnails->pictureThreeView()};
  for (std::size_t k = 0; k < kThumbnailsPerRow; ++k) {
    ui::ImageView& view = *views[k];
    const std::size_t index = kThumbnailsPerRow * indexPath.row + k;
    if (index < targetThumbArray_.size()) {
      view.setHidden(false);
      view.setTag(static_cast<int>(index));
      view.setUserInteractionEnabled(true);
      addThumbnailTap(view, index == 0);
      view.setImage(thumbnailImage(targetThumbArray_[index]));
    } else {
      view.setHidden(true);
      if (k == 0) view.setUserInteractionEnabled(false);
    }
  }
  return cell;
}

// One tap recognizer a thumbnail: a reused cell's thumbnail drops the one its earlier row gave it,
// so that a tap always does what its present place says.
void SeparateDynamicListViewController::addThumbnailTap(ui::ImageView& thumbnail, bool opensDemo) {
  const auto existing = thumbnail.gestureRecognizers();
  for (const auto& recognizer : existing) thumbnail.removeGestureRecognizer(recognizer.get());
  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  thumbnail.addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([weakSelf, opensDemo](ui::GestureRecognizer&) {
        auto self = std::static_pointer_cast<SeparateDynamicListViewController>(weakSelf.lock());
        if (!self) return;
        if (opensDemo) self->showDemoWall();
        else self->showInstructionPrompt();
      }));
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
