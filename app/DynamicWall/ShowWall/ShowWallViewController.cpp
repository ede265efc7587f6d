/*
 * Builds the non-camera part of the demo screen: a chosen live view at the bottom, the lock layer
 * with its clock, caption and shimmering hint on top, and a mock home screen made only when a
 * swipe unlocks. viewDidLoad registers the bundled clock font before any label asks for it, then
 * stacks spriteView_, middleWareView_ and topView_ in that order. pan moves topView_ and tints
 * middleWareView_. Once the layer leaves, unlock creates the paging scroll view and dock and zooms
 * them in. Every recognizer, data source and completion reaches the controller through a weak
 * reference, so callbacks that outlive it do nothing.
 */
#include "app/DynamicWall/ShowWall/ShowWallViewController.h"

#include <cmath>
#include <ctime>

#include "app/DynamicWall/DynamicClock/MyScene.h"
#include "app/DynamicWall/LiveFirework/LiveFireworkWallpaper.h"
#include "app/DynamicWall/SignFire/SignFireview.h"
#include "engine/UIDevice/Hardware.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/foundation/Strings.h"
#include "platform/sprite/SpriteView.h"
#include "platform/ui/NavigationController.h"
#include "shared/tables/CreativeWallpapers.h"

namespace {

constexpr double kScreenWidth = 320;
constexpr double kTimeLabelY = 54, kTimeLabelHeight = 85;
constexpr double kDateLabelY = 130, kDateLabelHeight = 18, kDateFontSize = 16;
constexpr double kSlideLabelHeight = 28;
constexpr double kShimmerPeriod = 2.0;
constexpr double kPageControlHeight = 19;
constexpr double kDockImageHeight = 98;
constexpr int kPageImageTag = 100;
constexpr long kMovePages = 3;

// Weekday characters by the calendar's weekday number (1 Sunday ... 7 Saturday).
constexpr const char* kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};

// The local time of the wall clock in force (the manual clock's in tests).
std::tm localNow() {
  // Flooring drops the fractional second so the time_t is a whole second; localtime_r fills a
  // local copy rather than shared static storage.
  const auto seconds = static_cast<std::time_t>(std::floor(platform::dispatch::wallNow()));
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

// A font by name, or the system font of that size when no such font is installed or registered.
platform::Font fontNamed(const char* name, double size) {
  // Falls back only when the named font cannot be found, so a failed registration in
  // loadCustomFont still yields a readable label.
  if (auto font = platform::Font::named(name, size)) return *font;
  return platform::Font::systemFont(size);
}

}  // namespace

ShowWallViewController::ShowWallViewController() = default;

ui::GestureRecognizer::Action ShowWallViewController::action(
    void (ShowWallViewController::*method)(ui::GestureRecognizer&)) {
  // Holding the controller weakly keeps the recognizers that topView_, the scroll view and the
  // dock own from keeping it alive; after it is gone a gesture is ignored.
  return [weak = platform::weakSelf(*this), method](ui::GestureRecognizer& recognizer) {
    if (const auto self = weak.lock()) (self.get()->*method)(recognizer);
  };
}

// --- entry ---

void ShowWallViewController::addWallpaperBackground(std::string_view identifier) {
  using namespace CreativeWallpapers;
  if (identifier == kClock) {
    const ui::Rect bounds = view()->bounds();
    auto spriteView = std::make_shared<sprite::SpriteView>(bounds);
    auto scene = MyScene::sceneWithSize(bounds.size);
    scene->setScaleMode(sprite::SceneScaleMode::AspectFill);
    spriteView->presentScene(std::move(scene));
    liveView_ = std::move(spriteView);
  } else if (identifier == kFireworksFirstTheme || identifier == kFireworksSecondTheme) {
    auto fireworks = LiveFireworkWallpaper::create(view()->bounds());
    fireworks->setBackgroundWallpaperType(identifier);
    liveView_ = std::move(fireworks);
  } else if (identifier == kFireSign) {
    liveView_ = SignFireview::create(view()->bounds());
  } else if (identifier == kCamera) {
    // Touching view() first makes viewDidLoad run if it has not yet, so slideLable_ and
    // spriteView_ exist before they are used here and below.
    view();
    slideLable_->setText(kShakeText);  // in the frame measured for the other text, centred
    AddScanView();
    addMotionFeature();
    // The camera branch returns before the insert below because AddScanView puts its own preview
    // view under spriteView_ and sets no liveView_.
    return;
  } else {
    return;  // the lock screen over black
  }
  // Going directly below spriteView_ keeps the live view under the lock layer, the tint and,
  // later, the home screen, all of which sit above spriteView_.
  view()->insertSubviewBelow(liveView_, spriteView_.get());
}

// --- the lock screen ---

void ShowWallViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  const auto& root = view();
  root->setBackgroundColor(ui::Color::black());
  setNeedsStatusBarAppearanceUpdate();

  std::vector<std::string> fontPaths;
  if (const auto bundle = platform::Bundle::mainBundle()) {
    // Each file name is split at its last dot, e.g. "name.ttf" gives "name" and "ttf", because the
    // bundle lookup takes the name and the extension apart.
    for (const std::string file : {kClockFontFile}) {
      const auto dot = file.rfind('.');
      if (const auto path = bundle->pathForResource(file.substr(0, dot), file.substr(dot + 1))) {
        fontPaths.push_back(*path);
      }
    }
  }
  // Registration must come before fontNamed at the clock label, or the clock silently gets the
  // system font.
  loadCustomFont(fontPaths);

  const ui::Rect bounds = root->bounds();
  spriteView_ = std::make_shared<ui::View>(bounds);
  spriteView_->setBackgroundColor(ui::Color::clear());
  // The order of addSubview sets the stacking: spriteView_ lowest, then middleWareView_, and
  // topView_ (added last, below) on top.
  root->addSubview(spriteView_);
  middleWareView_ = std::make_shared<ui::View>(bounds);
  middleWareView_->setBackgroundColor(ui::Color::clear());
  root->addSubview(middleWareView_);
  topView_ = std::make_shared<ui::Label>(bounds);
  // topView_ is a label, so interaction must be turned on or its tap and pan recognizers would
  // receive nothing.
  topView_->setUserInteractionEnabled(true);
  topView_->setBackgroundColor(ui::Color::clear());

  // tm_mon runs 0 to 11 and tm_wday 0 (Sunday) to 6, hence the +1s to match dateText's month and
  // weekday ranges.
  const std::tm now = localNow();
  platform::log(dateText(now.tm_mon + 1, now.tm_mday, now.tm_wday + 1));

  timeLabel_ = std::make_shared<ui::Label>(ui::Rect{0, kTimeLabelY, kScreenWidth, kTimeLabelHeight});
  timeLabel_->setFont(fontNamed(kClockFontName, kClockFontSize));
  timeLabel_->setTextAlignment(platform::TextAlignment::Center);
  timeLabel_->setTextColor(ui::Color::white());
  timeLabel_->setBackgroundColor(ui::Color::clear());
  timeLabel_->setText(clockText(now.tm_hour, now.tm_min));
  topView_->addSubview(timeLabel_);

  dateLabel_ = std::make_shared<ui::Label>(ui::Rect{0, kDateLabelY, kScreenWidth, kDateLabelHeight});
  dateLabel_->setFont(platform::Font::systemFont(kDateFontSize));
  dateLabel_->setTextAlignment(platform::TextAlignment::Center);
  dateLabel_->setTextColor(ui::Color::white());
  dateLabel_->setBackgroundColor(ui::Color::clear());
  // The date label shows the fixed caption; the computed date text above is only logged.
  dateLabel_->setText(kCaption);
  topView_->addSubview(dateLabel_);

  const double slideY = slideLabelY();
  slideLable_ = std::make_shared<ui::ShimmeringLabel>();
  slideLable_->setFrame({0, slideY, kScreenWidth, kSlideLabelHeight});
  slideLable_->setFont(fontNamed(kSlideFontName, kSlideFontSize));
  slideLable_->setTextColor(ui::Color::gray());
  slideLable_->setShimmerColor(ui::Color::white());
  slideLable_->setBackgroundColor(ui::Color::clear());
  slideLable_->setText(kSlideText);
  slideLable_->setTextAlignment(platform::TextAlignment::Center);
  slideLable_->setShimmerPeriod(kShimmerPeriod);
  // The text is measured at the frame's full width, then the frame is narrowed to the text plus 2
  // points and centred: a 198-point text gives x = (320 − 198 − 2) / 2 = 60, width 200.
  const double width = slideLable_->font().sizeOfText(kSlideText, {kScreenWidth, kSlideLabelHeight}).width;
  slideLable_->setFrame({(kScreenWidth - width - 2) * 0.5, slideY, width + 2, kSlideLabelHeight});
  topView_->addSubview(slideLable_);
  root->addSubview(topView_);

  topView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(action(&ShowWallViewController::backTap)));
  topView_->addGestureRecognizer(std::make_shared<ui::PanGestureRecognizer>(action(&ShowWallViewController::pan)));

  setNeedsStatusBarAppearanceUpdate();
}

void ShowWallViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  slideLable_->startShimmering();
  // Resetting to 0 each time the view appears keeps the snap-back target of a failed swipe at the
  // left edge.
  sliderInitialX_ = 0;
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
}

void ShowWallViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  startRunning();
}

void ShowWallViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  slideLable_->stopShimmering();
  stopRunning();
}

bool ShowWallViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
  return orientation == kOrientationPortrait || orientation == kOrientationPortraitUpsideDown;
}

void ShowWallViewController::loadCustomFont(const std::vector<std::string>& paths) {
  for (const auto& path : paths) {
    // A path that does not exist is skipped without a log; only a file that exists and fails to
    // register is reported.
    if (!platform::fs::fileExists(path)) continue;
    if (!platform::Font::registerFile(path)) {
      platform::logf("Failed to load font: The file \"%s\" holds no font that can be registered.", path.c_str());
    }
  }
}

std::string ShowWallViewController::clockText(int hour, int minute) {
  // The 12-hour conversion maps 0 to 12 and 13–23 to 1–11, leaving 12 as it is; e.g. hour 0,
  // minute 7 gives "12:07", hour 15, minute 30 gives "3:30".
  if (hour == 0) hour = 12;
  if (hour > 12) hour -= 12;
  return minute > 9 ? platform::format("%d:%d", hour, minute) : platform::format("%d:0%d", hour, minute);
}

std::string ShowWallViewController::dateText(int month, int day, int weekday) {
  // A weekday outside 1 to 7 yields an empty character instead of reading past the table.
  const char* character = weekday >= 1 && weekday <= 7 ? kWeekdays[weekday - 1] : "";
  return platform::format("%d月%d日 星期%s", month, day, character);
}

double ShowWallViewController::slideLabelY() { return Hardware::isiPhone4S() ? 378 : 478; }

double ShowWallViewController::pageHeight() { return Hardware::isiPhone4S() ? 370 : 459; }

// --- the unlock swipe ---

void ShowWallViewController::backTap(ui::GestureRecognizer&) {
  if (auto* navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ShowWallViewController::pan(ui::GestureRecognizer& recognizer) {
  auto* panRecognizer = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
  if (!panRecognizer) return;
  switch (recognizer.state()) {
    case ui::GestureState::Began:
      slideLable_->stopShimmering();
      break;
    case ui::GestureState::Changed: {
      // The translation is reset to zero at the end of each change, so dx is the movement since
      // the previous change, not since the pan began.
      double dx = panRecognizer->translationInView(view().get()).x;
      ui::Rect frame = topView_->frame();
      // Only leftward moves made while the layer is already left of its resting place are halved;
      // moving right is always full speed.
      if (frame.minX() < 0 && dx < 0) dx /= 2;  // left of the resting place: half speed
      const double x = frame.minX() + dx;
      frame.origin.x = x;
      topView_->setFrame(frame);
      // The tint grows with the layer's x: x = 160 gives alpha 160 / 320 × 0.5 = 0.25; at x ≤ 0
      // the tint is left as it was.
      if (x > 0) middleWareView_->setBackgroundColor(ui::Color(0, 0, 0, x / kScreenWidth * 0.5));
      panRecognizer->setTranslation({0, 0}, view().get());
      break;
    }
    case ui::GestureState::Ended: {
      // The decision uses where the layer was released, not the swipe's speed: x = 201 unlocks, x
      // = 200 snaps back.
      const bool unlocks = topView_->frame().minX() > kUnlockThreshold;
      ui::View::animate(
          kSnapSeconds,
          [this, unlocks] {
            ui::Rect frame = topView_->frame();
            // Unlocking slides the layer fully off to the right (x = 320) and blacks out the tint;
            // otherwise the layer returns to sliderInitialX_ and the tint clears.
            frame.origin.x = unlocks ? kScreenWidth : sliderInitialX_;
            middleWareView_->setBackgroundColor(unlocks ? ui::Color::black() : ui::Color::clear());
            topView_->setFrame(frame);
          },
          [weak = platform::weakSelf(*this), unlocks](bool) {
            const auto self = weak.lock();
            if (!self) return;
            if (unlocks) {
              self->unlock();
            } else {
              // After a snap back the hint resumes shimmering, since Began stopped it.
              self->slideLable_->startShimmering();
              self->slideLable_->setAlpha(1.0);
            }
          });
      break;
    }
    default:
      break;  // the layer stays where it is
  }
}

// After the lock layer has left: the home screen zooms in from three times its size while the dock
// rises, and the tint clears.
void ShowWallViewController::unlock() {
  loadScrollView();
  loadPageIndicatorAndBottom();
  // The scale is set before the animation starts so the block animates from three times size down
  // to identity.
  lazyScrollView_->setTransform(ui::AffineTransform::scale(kZoomScale, kZoomScale));
  ui::View::animate(
      kZoomSeconds,
      [this] {
        middleWareView_->setBackgroundColor(ui::Color::clear());
        lazyScrollView_->setTransform(ui::AffineTransform::identity());
        const ui::Point center = bottomControl_->center();
        // bottomControl_ starts with its top at the view's bottom edge, so moving its centre up by
        // its own height (117) brings it fully on screen.
        bottomControl_->setCenter({center.x, center.y - bottomControl_->frame().height()});
      },
      [weak = platform::weakSelf(*this)](bool) {
        // The tint view is hidden only after the zoom, once its colour is already clear.
        if (const auto self = weak.lock()) self->middleWareView_->setHidden(true);
      });
}

// --- the home screen ---

void ShowWallViewController::loadScrollView() {
  // Every slot is reset to null so page controllers are rebuilt lazily by controllerAtIndex after
  // each unlock.
  viewControllerArray_.assign(kPageCount, nullptr);
  lazyScrollView_ = std::make_shared<ui::LazyPagingScrollView>(ui::Rect{0, 0, view()->frame().width(), pageHeight()});
  lazyScrollView_->setControlDelegate(this);
  // Inserting above spriteView_ keeps the home screen below middleWareView_ and the lock layer.
  view()->insertSubviewAbove(lazyScrollView_, spriteView_.get());
  lazyScrollView_->setDataSource(
      [weak = platform::weakSelf(*this)](std::size_t page) -> std::shared_ptr<ui::ViewController> {
        const auto self = weak.lock();
        return self ? self->controllerAtIndex(page) : nullptr;
      });
  lazyScrollView_->setNumberOfPages(kPageCount);
  lazyScrollView_->setBackgroundColor(ui::Color::clear());
  // A tap anywhere on the pages goes back, like a tap on the lock layer.
  lazyScrollView_->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>(action(&ShowWallViewController::backTap)));
}

std::shared_ptr<ui::ViewController> ShowWallViewController::controllerAtIndex(std::size_t index) {
  if (index >= viewControllerArray_.size()) return nullptr;
  // A cached page is returned as it is; a new one is built once and stored in its slot.
  if (viewControllerArray_[index]) return viewControllerArray_[index];
  auto page = std::make_shared<ui::ViewController>();
  const auto& pageView = page->view();
  pageView->setBackgroundColor(ui::Color::clear());
  // Resource names count from 1: page index 0 is "iphone5-1", or "iphone4-1" on an iPhone 4S.
  const std::string name =
      platform::format(Hardware::isiPhone4S() ? "iphone4-%d" : "iphone5-%d", static_cast<int>(index + 1));
  const ui::Rect b = pageView->bounds();
  auto image = std::make_shared<ui::ImageView>(ui::Rect{b.minX(), b.minY(), b.width(), pageHeight()});
  image->setTag(kPageImageTag);
  const auto bundle = platform::Bundle::mainBundle();
  const auto path = bundle ? bundle->pathForResource(name, "png") : std::nullopt;
  // With no bundle or no file the image view gets no image, so the page is transparent over the
  // live view.
  image->setImage(path ? platform::Image::fromFile(*path) : nullptr);  // a missing page stays empty
  pageView->addSubview(std::move(image));
  viewControllerArray_[index] = page;
  return page;
}

void ShowWallViewController::loadPageIndicatorAndBottom() {
  // Created with its top at the view's height, just below the visible area, so unlock can animate
  // it up.
  bottomControl_ = std::make_shared<ui::View>(ui::Rect{0, view()->frame().height(), kScreenWidth, kDockHeight});
  pageControl_ = std::make_shared<ui::PageControl>(ui::Rect{0, 0, kScreenWidth, kPageControlHeight});
  bottomControl_->addSubview(pageControl_);
  // The dock picture sits directly under the 19-point page dots, filling 19 to 117 of the
  // 117-point dock.
  bottomImage_ = std::make_shared<ui::ImageView>(ui::Rect{0, kPageControlHeight, kScreenWidth, kDockImageHeight});
  const auto bundle = platform::Bundle::mainBundle();
  const auto path = bundle ? bundle->pathForResource(kDockImage, "png") : std::nullopt;
  bottomImage_->setImage(path ? platform::Image::fromFile(*path) : nullptr);  // a missing dock stays empty
  bottomControl_->addSubview(bottomImage_);
  view()->insertSubviewAbove(bottomControl_, spriteView_.get());
  bottomControl_->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>(action(&ShowWallViewController::backTap)));
  // The dot count matches the scroll view's page count, both kPageCount.
  pageControl_->setNumberOfPages(kPageCount);
}

void ShowWallViewController::lazyScrollViewCurrentPageChanged(ui::LazyPagingScrollView&, std::size_t page) {
  platform::logf("%ld", static_cast<long>(page));
  // pageControl_ exists only after an unlock, so the dots are updated only when present.
  if (pageControl_) pageControl_->setCurrentPage(page);
}

void ShowWallViewController::btn_moveBack() {
  // Both moves do nothing before the first unlock, when lazyScrollView_ is still null.
  if (lazyScrollView_) lazyScrollView_->moveByPages(-kMovePages, true);
}

void ShowWallViewController::btn_moveForward() {
  if (lazyScrollView_) lazyScrollView_->moveByPages(kMovePages, true);
}
