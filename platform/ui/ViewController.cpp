// View controllers: the lazily loaded view, the appearance calls, containment and modal
// presentation over the window.

#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

constexpr double kPresentationDuration = 0.3;

// The controller at the top of the containment chain: the one that presents for its children.
ViewController* containmentRoot(ViewController* controller) {
  while (controller->parentViewController() != nullptr) controller = controller->parentViewController();
  return controller;
}

}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  for (const auto& child : children_) {
    if (child->parent_ == this) child->parent_ = nullptr;
  }
  if (presented_ && presented_->presenting_ == this) presented_->presenting_ = nullptr;
}

const std::shared_ptr<View>& ViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) ViewController::loadView();
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->controller_ = this;
}

void ViewController::loadView() {
  auto view = std::make_shared<View>(Screen::main().bounds());
  view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  setView(std::move(view));
}

void ViewController::setNeedsStatusBarAppearanceUpdate() { StatusBar::shared().setNeedsDisplay(); }

NavigationController* ViewController::navigationController() const {
  for (ViewController* p = parent_; p != nullptr; p = p->parent_) {
    if (auto* navigation = dynamic_cast<NavigationController*>(p)) return navigation;
  }
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* p = parent_; p != nullptr; p = p->parent_) {
    if (auto* tabs = dynamic_cast<TabBarController*>(p)) return tabs;
  }
  return nullptr;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  if (!child || child.get() == this || child->parent_ == this) return;
  if (child->parent_ != nullptr) child->removeFromParentViewController();
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
  ViewController* parent = parent_;
  if (parent == nullptr) return;
  parent_ = nullptr;
  // The parent may hold the last reference: keep this controller alive until the erase is done.
  auto keep = weak_from_this().lock();
  auto& siblings = parent->children_;
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                [this](const std::shared_ptr<ViewController>& c) { return c.get() == this; }),
                 siblings.end());
}

// Presentation: the presented controller's view is laid over the whole window, above everything
// there; the presenter's view leaves the window once it is covered and comes back on dismissal.
// The calls come in the platform's order: the one leaving hears "will" first, the one arriving
// hears "did" first.
void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
  if (!controller) return;
  ViewController* host = containmentRoot(this);
  if (host->presented_) {
    platform::log("Warning: Attempt to present " + controller->className() + " on " + host->className() +
                  " which is already presenting " + host->presented_->className());
    return;
  }
  Window* window = host->isViewLoaded() ? host->view_->window() : nullptr;
  if (window == nullptr || controller->presenting_ != nullptr || controller->parent_ != nullptr) {
    platform::log("Warning: Attempt to present " + controller->className() + " on " + host->className() +
                  " whose view is not in the window hierarchy");
    return;
  }
  host->presented_ = controller;
  controller->presenting_ = host;

  const std::shared_ptr<View>& view = controller->view();
  const Rect bounds = window->bounds();
  host->beginAppearanceTransition(false, animated);
  controller->beginAppearanceTransition(true, animated);
  view->setFrame(animated ? bounds.offsetBy(0, bounds.height()) : bounds);
  window->addSubview(view);

  std::weak_ptr<ViewController> weakHost = host->weak_from_this();
  std::shared_ptr<View> hostView = host->view_;
  auto finish = [weakHost, hostView, controller, view, completion = std::move(completion)] {
    auto presenter = weakHost.lock();
    // Covered now: the presenter's view leaves the window (unless the presentation ended already).
    if (presenter && presenter->presented_ == controller && hostView->superview() == view->superview()) {
      hostView->removeFromSuperview();
    }
    controller->endAppearanceTransition();
    if (presenter) presenter->endAppearanceTransition();
    if (completion) completion();
  };
  if (animated) {
    View::animate(kPresentationDuration, [&] { view->setFrame(bounds); },
                  [finish = std::move(finish)](bool) { finish(); });
  } else {
    finish();
  }
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  // The presenter dismisses what it presented; a presented controller (or a child inside one)
  // asks its presenter.
  ViewController* host = this;
  if (!host->presented_) {
    host = containmentRoot(host);
    if (!host->presented_ && host->presenting_ != nullptr) host = host->presenting_;
  }
  if (!host->presented_) {
    if (completion) completion();
    return;
  }
  std::shared_ptr<ViewController> presented = host->presented_;
  // Whatever that controller presents in turn goes first, at once.
  if (presented->presented_) presented->dismissViewController(false);
  host->presented_.reset();
  presented->presenting_ = nullptr;

  const std::shared_ptr<View>& view = presented->view();
  View* container = view->superview();
  if (container != nullptr && host->view_ && host->view_->superview() == nullptr) {
    host->view_->setFrame(container->bounds());
    container->insertSubviewBelow(host->view_, view.get());
  }
  presented->beginAppearanceTransition(false, animated);
  host->beginAppearanceTransition(true, animated);

  std::weak_ptr<ViewController> weakHost = host->weak_from_this();
  auto finish = [weakHost, presented, view, completion = std::move(completion)] {
    view->removeFromSuperview();
    if (auto presenter = weakHost.lock()) presenter->endAppearanceTransition();
    presented->endAppearanceTransition();
    if (completion) completion();
  };
  if (animated && container != nullptr) {
    const Rect bounds = container->bounds();
    View::animate(kPresentationDuration, [&] { view->setFrame(bounds.offsetBy(0, bounds.height())); },
                  [finish = std::move(finish)](bool) { finish(); });
  } else {
    finish();
  }
}

Responder* ViewController::nextResponder() const {
  if (view_ && view_->superview() != nullptr) return view_->superview();
  if (presenting_ != nullptr) return presenting_;
  return parent_;
}

// Appearance: each call reaches the controller once per transition, and the children whose views
// are on screen inside this controller's view follow it.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  if (appearing ? (appearing_ == 1 || appearing_ == 2) : (appearing_ == 0 || appearing_ == -1)) return;
  appearing_ = appearing ? 1 : -1;
  appearanceAnimated_ = animated;
  if (appearing) {
    viewWillAppear(animated);
  } else {
    viewWillDisappear(animated);
  }
  const auto children = children_;
  for (const auto& child : children) {
    if (child->isViewLoaded() && view_ && child->view_->isDescendantOfView(view_.get())) {
      child->beginAppearanceTransition(appearing, animated);
    }
  }
}

void ViewController::endAppearanceTransition() {
  if (appearing_ == 1) {
    appearing_ = 2;
    viewDidAppear(appearanceAnimated_);
  } else if (appearing_ == -1) {
    appearing_ = 0;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  const auto children = children_;
  for (const auto& child : children) {
    if (child->appearing_ == 1 || child->appearing_ == -1) child->endAppearanceTransition();
  }
}

}  // namespace ui
