#pragma once
// The navigation controller: a stack of controllers of which the top one is shown. Pushes slide
// the new view in from the right and pops slide it back out, both over 0.35 s on the dispatch
// clock; the view left behind leaves the tree when the slide ends.
//
// The navigation bar (44 points, below the 20-point status bar from system 7 on) shows the top
// controller's title; the toolbar (44 points at the bottom) is hidden until asked for. From
// system 7 on the content lies under both bars; before, it lies between them.
//
// Inside a tab bar controller, a pushed controller with hidesBottomBarWhenPushed hides the tab
// bar while it (or a controller pushed above it) is on the stack.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/BarSlide.h"
#include "platform/ui/ViewController.h"

namespace ui {

class NavigationController : public ViewController {
 public:
  static constexpr double kBarHeight = 44;
  static constexpr double kPushDuration = 0.35;
  static constexpr double kBarDuration = 0.2;

  explicit NavigationController(std::shared_ptr<ViewController> rootViewController = nullptr);

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  std::shared_ptr<ViewController> topViewController() const;

  void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  // The controller popped, or nullptr when only the root is left.
  std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  // Pops down to a controller of the stack; returns the popped ones, bottom first.
  std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller, bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

  bool isNavigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  bool isToolbarHidden() const { return toolbarHidden_; }
  void setToolbarHidden(bool hidden, bool animated = false);
  View& navigationBar() const { return *navigationBar_; }
  View& toolbar() const { return *toolbar_; }

  // Whether a controller above the root asks for the tab bar to be hidden.
  bool hidesBottomBar() const;

  // While its bar is hidden, the top controller decides the status bar.
  ViewController* childViewControllerForStatusBarStyle() const override;
  ViewController* childViewControllerForStatusBarHidden() const override;

  void loadView() override;
  std::string className() const override { return "UINavigationController"; }

 private:
  Rect containerBounds() const;
  Rect contentFrame() const;
  Rect navigationBarFrame(bool hidden) const;
  Rect toolbarFrame(bool hidden) const;
  void showTop(const std::shared_ptr<ViewController>& from, bool forward, bool animated);
  void finishTransition(std::uint64_t generation);
  void removeViewsBelowTop();
  void barsChanged();
  void moveBar(detail::BarSlide& slide, const std::shared_ptr<View>& bar, bool hidden, bool animated,
               Rect (NavigationController::*frame)(bool) const);

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<View> navigationBar_;
  std::shared_ptr<View> toolbar_;
  bool navigationBarHidden_ = false;
  bool toolbarHidden_ = true;
  std::uint64_t transitionGeneration_ = 0;
  detail::BarSlide navigationBarSlide_;
  detail::BarSlide toolbarSlide_;
};

}  // namespace ui
