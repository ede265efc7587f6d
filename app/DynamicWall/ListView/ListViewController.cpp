/*
 * Drives the Classic apply screen. viewDidLoad builds the bar and the thumbnail table, and every
 * tap on the table goes to the instruction prompt. finishAction runs writeSet on a background
 * queue and hands its tally to showResult on the main queue. writeSet crops each thumbnail and
 * background onto the stock names in the device's stock bundle folder, copies the particle
 * picture, and counts what was and wasn't written. showResult turns that count into an error alert
 * or the respring alert, and the destructor unhooks the screen from that alert.
 */
#include "app/DynamicWall/ListView/ListViewController.h"

#include "app/Common/Respring.h"
#include "app/Common/ScreenMetrics.h"
#include "app/DynamicWall/ListView/FileHelpers.h"
#include "app/WallCell/ListViewCell.h"
#include "app/instru/InstructionPrompt.h"
#include "engine/UIDevice/Hardware.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/facilities/ProgressHUD.h"
#include "shared/tables/ClassicImageTables.h"

namespace {

// The host path of a resource of the application bundle; where it is missing, the path it would
// have (the helpers then find no picture there and say so).
std::string resourcePath(const std::string& name) {
  const auto bundle = platform::Bundle::mainBundle();
  return bundle->pathForResource(name, "").value_or(bundle->resourcePath() + "/" + name);
}

// The set's entry at a position, "" where the set has none.
const std::string& entry(const std::vector<std::string>& names, std::size_t index) {
  // A static empty string, so the reference returned for an index past the end stays valid.
  static const std::string none;
  return index < names.size() ? names[index] : none;
}

}  // namespace

// The table and the shown alert can outlive the screen, so their links back to it are cleared
// before it is destroyed.
ListViewController::~ListViewController() {
  if (listView_) {
    listView_->setDelegate(nullptr);
    listView_->setDataSource(nullptr);
  }
  if (auto alert = respringAlert_.lock()) alert->setDelegate(nullptr);
}

void ListViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  // The system bar is hidden because ListNavigationView draws the bar in its place.
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);

  const double bar = ScreenMetrics::barHeight();
  navibar_ = ListNavigationView::addToScreen(*this, &ListViewController::backAction, &ListViewController::finishAction);

  // The table starts under the bar and fills the rest of the screen. With a bar of 64 and a screen
  // of 568, it spans y 64 to 568, 504 high.
  listView_ = ListViewCell::makeTable(ui::Rect(0, bar, 320, ScreenMetrics::screenHeight() - bar),
                                      ListViewCell::kApplyNibName, kCellIdentifier, this, this);
  view()->addSubview(listView_);
  loadListData();
}

void ListViewController::loadListData() {
  navibar_->textLabel()->setText("Classic");
  listView_->reloadData();
}

std::size_t ListViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
  return Hardware::isiPod() ? 2 : 3;
}

std::shared_ptr<ui::TableViewCell> ListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto* thumbnails = dynamic_cast<ListViewCell*>(cell.get());
  // A cell of any other class is returned as dequeued, without thumbnails.
  if (thumbnails == nullptr) return cell;
  const auto weakSelf = platform::weakSelf(*this);
  // The callbacks hold the screen weakly, so a cell kept by the table does not keep a popped
  // screen alive. A tap after the screen is gone does nothing.
  thumbnails->showThumbnails(targetThumbArray_, indexPath.row, [weakSelf](ui::ImageView& view, std::size_t) {
    ListViewCell::setThumbnailTap(view, [weakSelf] {
      if (auto self = weakSelf.lock()) self->showInstructionPrompt();
    });
  });
  return cell;
}

void ListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  showInstructionPrompt();
}

void ListViewController::backAction() {
  if (auto* navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

void ListViewController::showInstructionPrompt() { InstructionPrompt::showInstructionPrompt(*this); }

void ListViewController::finishAction() {
  ui::ProgressHUD::show(ui::ProgressHUD::MaskType::Gradient);
  // The block holds the screen until the set is written and the result shown.
  auto self = platform::sharedSelf(*this);
  platform::dispatch::globalQueue(platform::dispatch::Priority::Background)->async([self] {
    const WriteResult result = self->writeSet();
    // showResult runs on the main queue because it dismisses the HUD and shows alerts.
    platform::dispatch::mainQueue()->async([self, result] { self->showResult(result); });
  });
}

ListViewController::WriteResult ListViewController::writeSet() const {
  const std::string folder = platform::DevicePath::resolve(ClassicImageTables::kStockBundleFolder);
  WriteResult result;
  // Records one picture. A success adds to written. A failure adds to failed and, on the first
  // failure only, keeps "<source> as <stock name>", with "(none)" for a missing source.
  const auto count = [&result](bool written, const std::string& source, const std::string& stockName) {
    if (written) {
      ++result.written;
      return;
    }
    if (result.failed++ == 0) result.firstFailure = (source.empty() ? "(none)" : source) + " as " + stockName;
  };
  // The stock names set the count. With three stock wallpapers, the loop handles three thumbnails
  // and three backgrounds, and the particle picture follows: seven pictures in all. Entries
  // missing from a shorter target array count as failures.
  for (std::size_t i = 0; i < sourceBackgroundArray_.size(); ++i) {
    const std::string& thumbnail = entry(targetThumbArray_, i);
    const std::string& thumbnailName = entry(sourceThumbArray_, i);
    // An empty source or stock name stops before the crop, so nothing is written for that stock
    // name and the picture counts as failed.
    count(!thumbnail.empty() && !thumbnailName.empty() &&
              FileHelpers::cropAndSaveImageFile(resourcePath(thumbnail), ClassicImageTables::thumbnailRect(),
                                                folder + "/" + thumbnailName),
          thumbnail, thumbnailName);
    const std::string& background = entry(targetBackgroundArray_, i);
    count(!background.empty() &&
              FileHelpers::cropAndSaveImageFile(resourcePath(background), ClassicImageTables::backgroundRect(),
                                                folder + "/" + sourceBackgroundArray_[i], true),
          background, sourceBackgroundArray_[i]);
  }
  // Only the first particle entry is used. It is copied, not cropped, over the fixed stock
  // particle name.
  const std::string& particle = entry(targetBakehArray_, 0);
  count(!particle.empty() &&
            FileHelpers::copyFile(resourcePath(particle), folder + "/" + ClassicImageTables::kStockParticleName),
        particle, ClassicImageTables::kStockParticleName);
  return result;
}

void ListViewController::showResult(const WriteResult& result) {
  ui::ProgressHUD::dismiss();
  // Any failure shows the counts, such as 2 of 7, with the first failure, and offers no respring.
  if (!result.complete()) {
    platform::log(platform::format("Classic set not fully applied: %zu of %zu pictures not written, the first %s",
                                   result.failed, result.failed + result.written, result.firstFailure.c_str()));
    ui::AlertView::showWithTitle(
        "Not Fully Applied",
        platform::format("%zu of %zu pictures of this set could not be written, the first %s. The stock wallpaper "
                         "keeps its own pictures in their place.",
                         result.failed, result.failed + result.written, result.firstFailure.c_str()),
        "OK", {});
    return;
  }
  auto alert = std::make_shared<ui::AlertView>("Successfully Applyed", "New Dynamic Wallpaper shoud take effect by respring.",
                                               this, "Later", std::vector<std::string>{"Respring"});
  // Kept weakly, so the destructor reaches the alert only while it still exists.
  respringAlert_ = alert;
  alert->show();
}

void ListViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
  // The cancel button is "Later", so any other button resprings.
  if (buttonIndex == alertView.cancelButtonIndex()) return;
  Respring::respring();
}
