// The navigation controller: the stack, the push and pop slides, and its two bars.

#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

namespace ui {

namespace {

// How far the view left behind moves aside while the new one slides over it.
constexpr double kParallax = 0.3;

// From system 7 on, bars lie over the content and the bar sits below the status bar.
bool barsOverlayContent() { return Device::current().systemVersionAtLeast("7.0"); }

// The plain bar drawn when a navigation bar is shown: a light background, a hairline at the
// bottom and the top controller's title.
class NavigationBar : public View {
 public:
  using View::View;
  void setTitle(std::string title) {
    // An unchanged title does not redraw the bar.
    if (title == title_) return;
    title_ = std::move(title);
    setNeedsDisplay();
  }
  void drawRect(GraphicsContext& context, Rect) override {
    const Rect b = bounds();
    // A 0.5-point hairline along the bottom edge.
    context.fillRect({0, b.height() - 0.5, b.width(), 0.5}, Color::withWhite(0.7));
    if (title_.empty()) return;
    const platform::Font font = platform::Font::boldSystemFont(17);
    const double h = font.lineHeight();
    // The title box is inset 8 points on each side and is one line tall, centred vertically: a bar
    // 44 tall with a 20-point line gives y = 12.
    context.drawText(title_, {8, (b.height() - h) / 2, b.width() - 16, h}, font, Color::black(),
                     platform::TextAlignment::Center, platform::LineBreakMode::TruncateTail);
  }
  std::string className() const override { return "UINavigationBar"; }
  void describe(platform::Dictionary& into) const override {
    View::describe(into);
    // The title is written only when it is not empty.
    if (!title_.empty()) into.set("title", title_);
  }

 private:
  std::string title_;
};

class Toolbar : public View {
 public:
  using View::View;
  void drawRect(GraphicsContext& context, Rect) override {
    // The toolbar's hairline runs along its top edge.
    context.fillRect({0, 0, bounds().width(), 0.5}, Color::withWhite(0.7));
  }
  std::string className() const override { return "UIToolbar"; }
};

}  // namespace

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController) {
  // Until the view loads, the bar frames are computed from the screen's bounds; loadView places
  // them again.
  navigationBar_ = std::make_shared<NavigationBar>(navigationBarFrame(false));
  navigationBar_->setBackgroundColor(Color::withWhite(0.97));
  navigationBar_->setAutoresizingMask(AutoresizingFlexibleWidth);
  toolbar_ = std::make_shared<Toolbar>(toolbarFrame(true));
  toolbar_->setBackgroundColor(Color::withWhite(0.97));
  toolbar_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
  toolbar_->setHidden(true);
  // A null root leaves the stack empty and the bar title unset.
  if (rootViewController) {
    addChildViewController(rootViewController);
    stack_.push_back(std::move(rootViewController));
    barsChanged();
  }
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
  return stack_.empty() ? nullptr : stack_.back();
}

void NavigationController::loadView() {
  auto view = std::make_shared<View>(Screen::main().bounds());
  view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  // Clipping hides the bars parked outside the container and views sliding in from beyond its
  // edges.
  view->setClipsToBounds(true);
  setView(view);
  // The frames are recomputed now that the container's bounds are the loaded view's bounds.
  navigationBar_->setFrame(navigationBarFrame(navigationBarHidden_));
  toolbar_->setFrame(toolbarFrame(toolbarHidden_));
  view->addSubview(navigationBar_);
  view->addSubview(toolbar_);
  if (auto top = topViewController()) {
    const std::shared_ptr<View>& topView = top->view();
    topView->setFrame(contentFrame());
    // The top view goes under the navigation bar; the toolbar was added after the bar, so it is
    // above as well.
    view->insertSubviewBelow(topView, navigationBar_.get());
  }
}

ViewController* NavigationController::childViewControllerForStatusBarStyle() const {
  // With the navigation bar hidden, the top controller decides the status bar's style; otherwise
  // nullptr is returned.
  return navigationBarHidden_ ? topViewController().get() : nullptr;
}

ViewController* NavigationController::childViewControllerForStatusBarHidden() const {
  return childViewControllerForStatusBarStyle();
}

// Geometry, in the navigation controller's view.
Rect NavigationController::containerBounds() const {
  // Before the view loads, the screen's bounds stand in for the container's.
  if (!isViewLoaded()) return Screen::main().bounds();
  return const_cast<NavigationController*>(this)->view()->bounds();  // loaded: nothing changes
}

Rect NavigationController::contentFrame() const {
  const Rect b = containerBounds();
  // From system 7 on, the content fills the whole container and the bars lie over it.
  if (barsOverlayContent()) return b;
  double top = b.minY(), bottom = b.maxY();
  // Before system 7, shown bars are taken off the content: 480 points tall with both bars at 44
  // gives top 44 and height 392. The height never drops below 0.
  if (!navigationBarHidden_) top += kBarHeight;
  if (!toolbarHidden_) bottom -= kBarHeight;
  return {b.minX(), top, b.width(), std::max(0.0, bottom - top)};
}

Rect NavigationController::navigationBarFrame(bool hidden) const {
  const Rect b = containerBounds();
  const double y = barsOverlayContent() ? kStatusBarHeight : 0;
  // A hidden bar sits just above the top edge. A shown bar sits at the status bar's height from
  // system 7 on, and at 0 before it.
  return {b.minX(), hidden ? -kBarHeight : y, b.width(), kBarHeight};
}

Rect NavigationController::toolbarFrame(bool hidden) const {
  const Rect b = containerBounds();
  // A hidden toolbar starts at the bottom edge, outside the container.
  return {b.minX(), hidden ? b.maxY() : b.maxY() - kBarHeight, b.width(), kBarHeight};
}

bool NavigationController::hidesBottomBar() const {
  // The root is skipped, so only pushed controllers can hide the bottom bar. The offset is 0 when
  // the stack is empty, which keeps the range valid.
  return std::any_of(stack_.begin() + (stack_.empty() ? 0 : 1), stack_.end(),
                     [](const std::shared_ptr<ViewController>& c) { return c->hidesBottomBarWhenPushed(); });
}

void NavigationController::barsChanged() {
  auto top = topViewController();
  // The cast holds because the constructor always creates a NavigationBar.
  static_cast<NavigationBar&>(*navigationBar_).setTitle(top ? top->title() : std::string());
}

// The stack.
void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
  if (!controller) return;
  // A controller already on the stack is logged and ignored.
  if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
    platform::log("Pushing the same view controller instance more than once is not supported");
    return;
  }
  // The old top is taken before the push so that showTop can slide from it.
  std::shared_ptr<ViewController> from = topViewController();
  addChildViewController(controller);
  stack_.push_back(std::move(controller));
  showTop(from, true, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  if (stack_.size() < 2) return nullptr;
  // Pops to the controller just below the top; the one popped is the old top.
  auto popped = popToViewController(stack_[stack_.size() - 2].get(), animated);
  return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front().get(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* controller,
                                                                                     bool animated) {
  auto it = std::find_if(stack_.begin(), stack_.end(),
                         [controller](const std::shared_ptr<ViewController>& c) { return c.get() == controller; });
  // Nothing is popped when the controller is not on the stack or is already the top.
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  // The popped controllers keep their stack order, so back() is the old top.
  std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
  stack_.erase(it + 1, stack_.end());
  // Those between the old top and the new one were off screen: they simply leave.
  for (std::size_t i = 0; i + 1 < popped.size(); ++i) popped[i]->removeFromParentViewController();
  showTop(popped.back(), false, animated);
  return popped;
}

// Shows the (new) top controller after a push (forward) or a pop. The appearance calls are sent
// only while the navigation controller is on screen; off screen the views are simply exchanged.
void NavigationController::showTop(const std::shared_ptr<ViewController>& from, bool forward, bool animated) {
  barsChanged();
  std::shared_ptr<ViewController> to = topViewController();
  // True only after a pop: after a push, `from` is still on the stack.
  const bool popped = from && std::find(stack_.begin(), stack_.end(), from) == stack_.end();
  TabBarController* tabs = tabBarController();
  // With no view, no top, or no change of top, the views are left alone. A popped controller
  // leaves its parent right away.
  if (!isViewLoaded() || !to || from == to) {
    if (popped) from->removeFromParentViewController();
    if (tabs != nullptr) tabs->updateBottomBarVisibility(false);
    return;
  }
  const std::shared_ptr<View>& container = view();
  const bool onScreen = container->window() != nullptr;
  // Only a transition on screen that has a view to leave from is animated.
  animated = animated && onScreen && from != nullptr;

  const std::shared_ptr<View>& toView = to->view();
  const Rect content = contentFrame();
  if (onScreen) {
    // Each begin sent here is matched by an end in `finish`.
    if (from) from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
  }
  // A pushed view, or one with no departing view in the container, goes just under the navigation
  // bar. On a pop it goes under the departing view, which then slides away on top of it.
  if (forward || !from || from->view()->superview() != container.get()) {
    container->insertSubviewBelow(toView, navigationBar_.get());
  } else {
    container->insertSubviewBelow(toView, from->view().get());
  }
  if (tabs != nullptr) tabs->updateBottomBarVisibility(animated);

  // Each transition gets a number; when an older one finishes after a newer one has started, it
  // skips the view clean-up.
  const std::uint64_t generation = ++transitionGeneration_;
  const auto weakSelf = platform::weakSelf(*this);
  // A weak pointer keeps the closure from holding the navigation controller alive. The appearance
  // ends are sent even if that controller is gone.
  auto finish = [weakSelf, generation, from, to, popped, onScreen] {
    auto self = weakSelf.lock();
    if (self) self->finishTransition(generation);
    if (onScreen) {
      if (from) from->endAppearanceTransition();
      to->endAppearanceTransition();
    }
    // A popped controller leaves its parent once its view is gone (unless pushed again meanwhile).
    if (popped && self && from->parentViewController() == self.get() &&
        std::find(self->stack_.begin(), self->stack_.end(), from) == self->stack_.end()) {
      from->removeFromParentViewController();
    }
  };
  // Without animation the view is placed and `finish` runs at once.
  if (!animated) {
    toView->setFrame(content);
    finish();
    return;
  }
  const double width = content.width();
  const std::shared_ptr<View> fromView = from->view();
  // A push starts the new view one width to the right and moves the old one left by 30%. With a
  // width of 320 it starts at 320, and the old view ends at -96. A pop mirrors this: from -96 in,
  // and out to 320.
  toView->setFrame(content.offsetBy(forward ? width : -width * kParallax, 0));
  fromView->setFrame(content);
  View::animate(
      kPushDuration,
      [&] {
        toView->setFrame(content);
        fromView->setFrame(content.offsetBy(forward ? -width * kParallax : width, 0));
      },
      [finish = std::move(finish)](bool) { finish(); });
}

void NavigationController::finishTransition(std::uint64_t generation) {
  // A later transition that is still running cleans up when it ends.
  if (generation != transitionGeneration_) return;
  removeViewsBelowTop();
}

void NavigationController::removeViewsBelowTop() {
  if (!isViewLoaded()) return;
  auto top = topViewController();
  const Rect content = contentFrame();
  for (const auto& subview : view()->subviews()) {
    if (subview == navigationBar_ || subview == toolbar_) continue;
    // The top view is kept and set back to the content frame.
    if (top && subview == top->view()) {
      subview->setFrame(content);
      continue;
    }
    // Only views of other controllers are removed; unrelated subviews stay.
    if (subview->viewController() == nullptr) continue;  // not a controller's view: leave it
    subview->removeFromSuperview();
    // The frame is reset so that the view fits if it is shown again.
    subview->setFrame(content);
  }
}

// The bars.
void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  if (hidden == navigationBarHidden_) return;
  // The flag is set before moveBar because contentFrame reads it.
  navigationBarHidden_ = hidden;
  moveBar(navigationBarSlide_, navigationBar_, hidden, animated, &NavigationController::navigationBarFrame);
}

void NavigationController::setToolbarHidden(bool hidden, bool animated) {
  if (hidden == toolbarHidden_) return;
  toolbarHidden_ = hidden;
  moveBar(toolbarSlide_, toolbar_, hidden, animated, &NavigationController::toolbarFrame);
}

void NavigationController::moveBar(detail::BarSlide& slide, const std::shared_ptr<View>& bar, bool hidden,
                                   bool animated, Rect (NavigationController::*frame)(bool) const) {
  const bool loaded = isViewLoaded();
  // The slide is animated only when the view is loaded and in a window.
  animated = animated && loaded && view()->window() != nullptr;
  // The closure passed to slide.move sets the bar to its frame for `hidden` and refits the top
  // controller's view.
  slide.move(bar, hidden, animated, kBarDuration, [this, bar, hidden, loaded, frame] {
    bar->setFrame((this->*frame)(hidden));
    // Before the view loads, only the bar's frame is set.
    if (!loaded) return;  // the content is placed when the view loads
    // Before system 7, the content frame depends on which bars are shown, so the top view is
    // refitted.
    if (auto top = topViewController(); top && top->isViewLoaded()) top->view()->setFrame(contentFrame());
  });
}

}  // namespace ui
