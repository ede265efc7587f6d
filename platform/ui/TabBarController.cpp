// The tab bar controller: the selected controller's view above a bar of image items.

#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/graphics/Font.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {

constexpr double kTitleFontSize = 10;

// A plain view whose only drawing is a hairline along its top edge; the items are added to it as
// subviews, and it gets its background color from the controller.
class TabBar : public View {
 public:
  using View::View;
  void drawRect(GraphicsContext& context, Rect) override {
    context.fillRect({0, 0, bounds().width(), 0.5}, Color::withWhite(0.7));
  }
  std::string className() const override { return "UITabBar"; }
};

// Adds the key only when there is an image with a nonempty resource name, so a missing or unnamed
// image leaves the key out of the dump instead of writing an empty string.
void setImageName(platform::Dictionary& into, const char* key, const std::shared_ptr<Image>& image) {
  if (image && !image->resourceName().empty()) into.set(key, image->resourceName());
}

}  // namespace

// Items.
TabBarItem::TabBarItem(Rect frame) : View(frame) {}

void TabBarItem::setTitle(std::string title) {
  title_ = std::move(title);
  setNeedsDisplay();
}

void TabBarItem::setBackgroundImages(std::shared_ptr<Image> selected, std::shared_ptr<Image> unselected) {
  backgroundSelected_ = std::move(selected);
  backgroundUnselected_ = std::move(unselected);
  setNeedsDisplay();
}

void TabBarItem::setFinishedImages(std::shared_ptr<Image> selected, std::shared_ptr<Image> unselected) {
  finishedSelected_ = std::move(selected);
  finishedUnselected_ = std::move(unselected);
  setNeedsDisplay();
}

void TabBarItem::setSelected(bool selected) {
  // Returns early when nothing changes, so reselecting the same tab does not redraw the item.
  if (selected == selected_) return;
  selected_ = selected;
  setNeedsDisplay();
}

// Selection happens as soon as the finger touches down, not on lift, through the callback the
// controller installs.
void TabBarItem::touchesBegan(const TouchSet&, const Event&) {
  if (onTouchDown_) onTouchDown_();
}

void TabBarItem::touchesEnded(const TouchSet&, const Event&) {}

// The icon is centred in the height left above the title. For example, a height of 49, a title
// line height of 12 and an icon 30 tall give y = (49 - 12 - 30) / 2 = 3.5, and the title sits 2
// points above the bottom.
void TabBarItem::drawRect(GraphicsContext& context, Rect) {
  const Rect b = bounds();
  if (const auto& background = selected_ ? backgroundSelected_ : backgroundUnselected_) {
    context.drawImage(*background, b);
  }
  const platform::Font font = platform::Font::systemFont(kTitleFontSize);
  const double titleHeight = title_.empty() ? 0 : font.lineHeight();
  if (const auto& icon = selected_ ? finishedSelected_ : finishedUnselected_) {
    const Size size = icon->size();
    const double y = (b.height() - titleHeight - size.height) / 2;
    context.drawImage(*icon, {(b.width() - size.width) / 2, y, size.width, size.height});
  }
  if (!title_.empty()) {
    const Color color = selected_ ? Color(0, 0.48, 1) : Color::gray();
    context.drawText(title_, {0, b.height() - titleHeight - 2, b.width(), titleHeight}, font, color,
                     platform::TextAlignment::Center, platform::LineBreakMode::TruncateTail);
  }
}

void TabBarItem::describe(platform::Dictionary& into) const {
  View::describe(into);
  if (!title_.empty()) into.set("title", title_);
  into.set("selected", selected_);
  // "image" and "backgroundImage" are the images for the current state; the four keys after them
  // list each image whatever the state.
  setImageName(into, "image", selected_ ? finishedSelected_ : finishedUnselected_);
  setImageName(into, "backgroundImage", selected_ ? backgroundSelected_ : backgroundUnselected_);
  setImageName(into, "finishedSelectedImage", finishedSelected_);
  setImageName(into, "finishedUnselectedImage", finishedUnselected_);
  setImageName(into, "selectedBackgroundImage", backgroundSelected_);
  setImageName(into, "unselectedBackgroundImage", backgroundUnselected_);
}

// The controller.
TabBarController::TabBarController() {
  // Built before the view loads, so both frames come from the screen's bounds; loadView sets them
  // again from the loaded view.
  tabBar_ = std::make_shared<TabBar>(tabBarFrame(false));
  tabBar_->setBackgroundColor(Color::withWhite(0.97));
  // The bar keeps to the bottom edge and stretches with the width.
  tabBar_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
  contentView_ = std::make_shared<View>(contentFrame(false));
  contentView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
}

TabBarController::~TabBarController() {
  // The callbacks capture this, and the items are shared views that may outlive the controller;
  // clearing the callbacks stops a later touch from calling into it.
  for (const auto& item : items_) item->onTouchDown_ = nullptr;
}

Rect TabBarController::containerBounds() const {
  // Checked first because view() would load the view, which must not happen from here.
  if (!isViewLoaded()) return Screen::main().bounds();
  return const_cast<TabBarController*>(this)->view()->bounds();  // loaded: nothing changes
}

// From system 7 on the bar lies over the content, which takes the whole height; before, the
// content ends above the bar.
Rect TabBarController::contentFrame(bool barOut) const {
  const Rect b = containerBounds();
  const bool underBar = barOut || Device::current().systemVersionAtLeast("7.0");
  // When barOut is true the bar is out of sight, so the content takes the full height on any
  // system. Before 7.0 it ends above the bar, and max keeps the height at 0 when the container is
  // shorter than the bar.
  return {b.minX(), b.minY(), b.width(), underBar ? b.height() : std::max(0.0, b.height() - kTabBarHeight)};
}

Rect TabBarController::tabBarFrame(bool barOut) const {
  const Rect b = containerBounds();
  // When out, the bar's top lies on the container's bottom edge, just out of sight, ready to slide
  // back in.
  return {b.minX(), barOut ? b.maxY() : b.maxY() - kTabBarHeight, b.width(), kTabBarHeight};
}

void TabBarController::loadView() {
  auto view = std::make_shared<View>(Screen::main().bounds());
  view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  setView(view);
  // Uses barOut_ because applyBarPosition only records the position while the view is unloaded.
  contentView_->setFrame(contentFrame(barOut_));
  tabBar_->setFrame(tabBarFrame(barOut_));
  tabBar_->setHidden(barOut_);
  view->addSubview(contentView_);
  view->addSubview(tabBar_);
  // Laid out again because the bar now has the loaded view's width.
  layoutItems();
  // Only loadView installs the selection made before loading, since selectIndex skips all view
  // work until the view is loaded.
  if (auto selected = selectedViewController()) {
    const std::shared_ptr<View>& selectedView = selected->view();
    selectedView->setFrame(contentView_->bounds());
    selectedView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    contentView_->addSubview(selectedView);
  }
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
  for (const auto& old : controllers_) {
    // A view is removed only if it is still in the content view, so a view that some other parent
    // has taken is left where it is.
    if (old->isViewLoaded() && old->view()->superview() == contentView_.get()) old->view()->removeFromSuperview();
    old->removeFromParentViewController();
  }
  for (const auto& item : items_) {
    item->onTouchDown_ = nullptr;
    item->removeFromSuperview();
  }
  items_.clear();
  controllers_ = std::move(controllers);
  // Reset so that selectIndex(0, false) sees a change and installs the first controller; byUser is
  // false, so didSelectViewController is not told.
  selected_ = kNotFound;
  for (std::size_t i = 0; i < controllers_.size(); ++i) {
    addChildViewController(controllers_[i]);
    auto item = std::make_shared<TabBarItem>();
    item->setTitle(controllers_[i]->title());
    // Each callback captures its own index, which stays valid until the next setViewControllers
    // clears it.
    item->onTouchDown_ = [this, i] { selectIndex(i, true); };
    tabBar_->addSubview(item);
    items_.push_back(std::move(item));
  }
  layoutItems();
  if (!controllers_.empty()) selectIndex(0, false);
}

void TabBarController::layoutItems() {
  if (items_.empty()) return;
  // Equal widths: a 320-point bar with 4 items gives frames at x 0, 80, 160 and 240, each 80 wide.
  // The flexible masks keep them in proportion when the bar resizes.
  const double width = tabBar_->bounds().width() / static_cast<double>(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    items_[i]->setFrame({width * static_cast<double>(i), 0, width, kTabBarHeight});
    items_[i]->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleLeftMargin |
                                   AutoresizingFlexibleRightMargin);
  }
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  // Gives nullptr while selected_ is kNotFound or past the end.
  return selected_ < controllers_.size() ? controllers_[selected_] : nullptr;
}

void TabBarController::setSelectedIndex(std::size_t index) { selectIndex(index, false); }

void TabBarController::setSelectedViewController(const ViewController* controller) {
  // Matches by pointer; a controller not in the list changes nothing.
  for (std::size_t i = 0; i < controllers_.size(); ++i) {
    if (controllers_[i].get() != controller) continue;
    selectIndex(i, false);
    return;
  }
}

// Selection: the old controller's view leaves the content, the new one's comes in; while the tab
// bar controller is on screen both are told, as a tab switch tells them.
void TabBarController::selectIndex(std::size_t index, bool byUser) {
  if (index >= controllers_.size()) return;
  std::shared_ptr<ViewController> to = controllers_[index];
  // Reselecting the current index skips all the switching, but a user's touch still reaches
  // didSelectViewController below.
  if (index != selected_) {
    std::shared_ptr<ViewController> from = selectedViewController();
    selected_ = index;
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->setSelected(i == index);
    if (isViewLoaded()) {
      const bool onScreen = view()->window() != nullptr;
      const std::shared_ptr<View>& toView = to->view();  // loaded before the calls, as a push does
      // Both transitions begin before the views are swapped and end after it, so each controller
      // hears of the change on both sides of it.
      if (onScreen) {
        if (from) from->beginAppearanceTransition(false, false);
        to->beginAppearanceTransition(true, false);
      }
      if (from && from->isViewLoaded() && from->view()->superview() == contentView_.get()) {
        from->view()->removeFromSuperview();
      }
      toView->setFrame(contentView_->bounds());
      toView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
      contentView_->addSubview(toView);
      if (onScreen) {
        if (from) from->endAppearanceTransition();
        to->endAppearanceTransition();
      }
    }
    // The newly selected controller may be a navigation controller that wants the bar hidden.
    updateBottomBarVisibility(false);
  }
  if (byUser && didSelectViewController) didSelectViewController(*this, *to);
}

// The bar.
void TabBarController::setTabBarHidden(bool hidden, bool animated) {
  tabBarHidden_ = hidden;
  applyBarPosition(animated);
}

void TabBarController::updateBottomBarVisibility(bool animated) {
  // Only a selected controller that is itself a NavigationController counts; one nested deeper
  // does not hide the bar.
  auto* navigation = dynamic_cast<NavigationController*>(selectedViewController().get());
  hiddenByPush_ = navigation != nullptr && navigation->hidesBottomBar();
  applyBarPosition(animated);
}

void TabBarController::applyBarPosition(bool animated) {
  const bool out = isTabBarOutOfSight();
  // Returns early when the position does not change, so repeated calls do not start a slide again.
  if (out == barOut_) return;
  // Stored before the slide, so loadView places the bar correctly even if it runs before the
  // completion.
  barOut_ = out;
  const bool loaded = isViewLoaded();
  // Animates only when the view is loaded and in a window; otherwise the move is immediate.
  animated = animated && loaded && view()->window() != nullptr;
  barSlide_.move(tabBar_, out, animated, kHideDuration, [this, out, loaded] {
    if (!loaded) return;  // placed when the view loads
    contentView_->setFrame(contentFrame(out));
    tabBar_->setFrame(tabBarFrame(out));
  });
}

}  // namespace ui
